#include "app/AppResources.h"

#include <QString>

// The pictures live in a static library: nothing would pull them into the program otherwise.
static void InitPictures() {
    static const bool done = [] {
        Q_INIT_RESOURCE(app_images);
        return true;
    }();
    (void)done;
}

namespace app {

QIcon LoadIconResource(int id) {
    InitPictures();
    QIcon icon;
    for (const int size : {16, 32, 256}) {
        const QString path = QStringLiteral(":/orvan/icon-%1-%2.png").arg(id).arg(size);
        if (QImage(path).isNull())
            continue;
        icon.addFile(path, QSize(size, size));
    }
    return icon;
}

QImage LoadBitmapResource(int id) {
    InitPictures();
    return QImage(QStringLiteral(":/orvan/bitmap-%1.png").arg(id));
}

}  // namespace app
