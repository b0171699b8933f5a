#pragma once
#include <QString>
#include <cstdint>

#include "app/MainPageItem.h"
#include "resources/Version.h"

class CImageStatic;
class CXHyperLink;
class QLabel;
class QTextBrowser;

// The About page: the logo, the version line, our notice, a link to our web site and the terms of use.
class CMainPageAbout : public CMainPageItem {
    Q_OBJECT
  public:
    enum : uint32_t {
        IDC_LOGO = 1000,
        IDC_BACK = 1005,
        IDC_VERSION = 1178,
        IDC_NOTICE = 1179,
        IDC_LINK = 1180,
        IDC_TERMS = 1181,
    };
    // The rich-text resource with the terms of use, a document in the toolkit's own rich-text format.
    static constexpr int IDR_TERMS_TEXT = 131;
    static constexpr const char* VERSION_FORMAT = "Version %s %s";
    static constexpr const char* VERSION_NUMBER = ORVAN_VERSION;
    static constexpr const char* VERSION_DATE = "21/7/2015";
    static constexpr const char* WEB_ADDRESS = "https://www.orvan.example/";
    static constexpr const char* WEB_HOST = "www.orvan.example";

    explicit CMainPageAbout(QWidget* parent = nullptr);
    ~CMainPageAbout() override;

    bool BuildLayout() override;
    bool InitPage() override;
    void OnBack();

    // The rich text of a resource; empty when the program has none under that number.
    static QString LoadRichTextResource(int id);

    CImageStatic* m_logo = nullptr;
    CXHyperLink* m_link = nullptr;
    QLabel* m_staticVersion = nullptr;
    QTextBrowser* m_richEdit = nullptr;

  private:
    QWidget* MakeControl(uint32_t id, QWidget* parent);
};
