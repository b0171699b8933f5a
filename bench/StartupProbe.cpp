// Loaded into the real orvan-remote-monitor with LD_PRELOAD by bench/report: notes the moment the
// select-desk page first paints (CLOCK_MONOTONIC, nanoseconds) in the file named by
// ORVAN_STARTUP_PROBE_OUT, then ends the process at once. The program itself is not changed, so what is
// measured is its own start-up; the probe costs one event filter.
#include <unistd.h>
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr char kPageClass[] = "CMainPageSelectDesk";

bool OnSelectDeskPage(const QObject* object) {
    for (const QObject* at = object; at; at = at->parent()) {
        if (qstrcmp(at->metaObject()->className(), kPageClass) == 0)
            return true;
    }
    return false;
}

class PaintWatcher : public QObject {
  public:
    explicit PaintWatcher(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && OnSelectDeskPage(watched)) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            if (const char* path = std::getenv("ORVAN_STARTUP_PROBE_OUT")) {
                if (std::FILE* out = std::fopen(path, "w")) {
                    std::fprintf(out, "%lld\n",
                                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                    std::fclose(out);
                }
            }
            _exit(0);
        }
        return false;
    }
};

void InstallWatcher() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(new PaintWatcher(application));  // owned by the application
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWatcher)
