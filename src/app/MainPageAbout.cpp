/*
 * Builds the About page from a dialog template. The control factory makes the logo picture and the
 * link itself and leaves every other id to the template. BuildLayout then picks up the template's
 * controls by id and stacks them in one column above a Back button row. InitPage fills in the
 * version line, the terms text and the link. Back returns to the select-desk page.
 */
#include "app/MainPageAbout.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

#include "app/AppResources.h"
#include "app/ImageStatic.h"
#include "app/MainDlg.h"
#include "app/XHyperLink.h"
#include "layout/XLMFactories.h"
#include "resources/DialogTemplate.h"

// Q_INIT_RESOURCE has to be used outside any namespace, so a global function lets the constructor
// register the terms resources.
static void InitAboutTextResources() {
    Q_INIT_RESOURCE(abouttext);
}

CMainPageAbout::CMainPageAbout(QWidget* parent) : CMainPageItem(resources::kDialogAbout, parent) {
    // Registering the resources here makes them available before InitPage reads the terms.
    InitAboutTextResources();
    SetControlFactory([this](const resources::ControlTemplate& control, QWidget* host) {
        return MakeControl(control.id, host);
    });
}

CMainPageAbout::~CMainPageAbout() = default;

QWidget* CMainPageAbout::MakeControl(uint32_t id, QWidget* parent) {
    if (id == IDC_LOGO) {
        m_logo = new CImageStatic(app::IDB_LOGO, parent);
        return m_logo;
    }
    if (id == IDC_LINK) {
        m_link = new CXHyperLink(parent);
        return m_link;
    }
    // Ids other than the logo and the link return null here.
    return nullptr;
}

bool CMainPageAbout::BuildLayout() {
    // qobject_cast yields null if the template's control is missing or of another type, and each
    // use below checks for that.
    m_staticVersion = qobject_cast<QLabel*>(GetDlgItem(IDC_VERSION));
    m_richEdit = qobject_cast<QTextBrowser*>(GetDlgItem(IDC_TERMS));
    if (m_richEdit != nullptr)
        m_richEdit->setAccessibleName(QStringLiteral("Terms of use"));
    if (auto* back = qobject_cast<QPushButton*>(GetDlgItem(IDC_BACK)))
        connect(back, &QPushButton::clicked, this, &CMainPageAbout::OnBack);

    // Every row except the terms control carries a fixed flag. The Back row's spacer follows the
    // button, so the button sits at the row's left.
    return SetLayout(
        NewGroup(XLM_COLUMN, NewControl(XLM_FIXED_HEIGHT, IDC_LOGO),
                 NewControl(XLM_FIXED_HEIGHT, IDC_VERSION), NewControl(XLM_FIXED_HEIGHT, IDC_NOTICE),
                 NewControl(XLM_FIXED_HEIGHT, IDC_LINK), NewControl(0, IDC_TERMS),
                 NewGroup(XLM_ROW, NewControl(XLM_FIXED_SIZE, IDC_BACK), NewSpacer(0), XLM_END), XLM_END));
}

bool CMainPageAbout::InitPage() {
    if (!CMainPageItem::InitPage())
        return true;
    if (m_staticVersion != nullptr)
        m_staticVersion->setText(QString::asprintf(VERSION_FORMAT, VERSION_NUMBER, VERSION_DATE));
    if (m_richEdit != nullptr)
        m_richEdit->setHtml(LoadRichTextResource(IDR_TERMS_TEXT));
    if (m_link != nullptr) {
        m_link->SetURL(QString::fromLatin1(WEB_ADDRESS));
        m_link->SetWindowText(QString::fromLatin1(WEB_HOST));
    }
    return true;
}

QString CMainPageAbout::LoadRichTextResource(int id) {
    // The id is built into the file name; the terms id 131 gives "richtext-131.html" under the
    // resource directory.
    QFile resource(QStringLiteral(":/orvan/richtext-%1.html").arg(id));
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    // The file is read as UTF-8 and handed to the browser as HTML.
    return QString::fromUtf8(resource.readAll());
}

void CMainPageAbout::OnBack() {
    if (m_pMainDlg != nullptr)
        m_pMainDlg->ShowPage(PAGE_SELECT_DESK, false);
}
