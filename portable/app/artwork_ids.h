#ifndef QB_PORTABLE_APP_ARTWORK_IDS_H
#define QB_PORTABLE_APP_ARTWORK_IDS_H
// Resource identifiers of the portable edition's artwork (quillborne_portable.rc); plain macros
// for windres.
#define kPortableIcon 1
#define kScanPictureBitmap 102
#endif
