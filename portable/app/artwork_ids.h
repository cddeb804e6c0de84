#ifndef QB_PORTABLE_APP_ARTWORK_IDS_H
#define QB_PORTABLE_APP_ARTWORK_IDS_H
// Resource identifiers of the portable edition's artwork (quillborne_portable.rc); plain macros
// for windres.
#define kPortableIcon 1
#define kScanPictureBitmap 102
// The same picture made for 125 %, 150 % and 200 % displays: the 100 % identifier plus 10, 20, 30.
#define kScanPictureBitmap125 112
#define kScanPictureBitmap150 122
#define kScanPictureBitmap200 132
#endif
