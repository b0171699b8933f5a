/*
 * Constructs the page base and attaches it in three ordered steps: create from the template, build
 * the layout, initialise.
 */
#include "app/MainPageItem.h"

#include "app/MainDlg.h"

CMainPageItem::CMainPageItem(int32_t templateId, QWidget* parent)
    : CXLMChildDialog(templateId, parent), m_nTemplateId(templateId) {}

CMainPageItem::~CMainPageItem() = default;

bool CMainPageItem::AttachToMainDlg(CMainDlg* mainDlg) {
    // Stored before attaching, so BuildLayout and InitPage can already reach the main dialog.
    m_pMainDlg = mainDlg;
    return AttachTo(mainDlg);
}

bool CMainPageItem::AttachTo(QWidget* parent) {
    if (!Create(m_nTemplateId, parent))
        return false;
    if (!BuildLayout())
        return false;
    return InitPage();
}
