#ifndef QB_MAIN_APP_ARTWORK_IDS_H
#define QB_MAIN_APP_ARTWORK_IDS_H
// Resource identifiers of the main edition's artwork (Quillborne.rc); plain macros for windres.
#define kProgramIcon 1
#define kBackgroundBitmap 101
#define kScanBitmap 102
// The same pictures made for 125 %, 150 % and 200 % displays: the 100 % identifier plus 10, 20, 30.
#define kBackgroundBitmap125 111
#define kScanBitmap125 112
#define kBackgroundBitmap150 121
#define kScanBitmap150 122
#define kBackgroundBitmap200 131
#define kScanBitmap200 132
#endif
