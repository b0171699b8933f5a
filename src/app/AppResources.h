#pragma once
#include <QIcon>
#include <QImage>

namespace app {

// Resource numbers of the program's pictures.
inline constexpr int IDR_MAINFRAME = 128;  // application icon
inline constexpr int IDB_LOGO = 132;       // logo across the select-desk and About pages, 316 x 121

// The icon with that resource number; a null icon when the program has none under that number.
QIcon LoadIconResource(int id);
// The bitmap with that resource number; a null image when the program has none under that number.
QImage LoadBitmapResource(int id);

}  // namespace app
