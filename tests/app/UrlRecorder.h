#pragma once
#include <QDesktopServices>
#include <QObject>
#include <QString>
#include <QUrl>
#include <vector>

namespace pages_test {

// Takes the addresses the program opens for http and https, so no test ever starts a browser.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    UrlRecorder() {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open");
    }
    ~UrlRecorder() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    Q_INVOKABLE void Open(const QUrl& url) { opened.push_back(url); }

    std::vector<QUrl> opened;
};

}  // namespace pages_test
