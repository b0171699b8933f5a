/*
 * Builds a page widget from a dialog template and ties its layout leaf to a host that wraps the
 * widget.
 */
#include "app/XLMChildDialog.h"

#include "resources/DialogTemplate.h"

CXLMChildDialog::CXLMChildDialog(int32_t /*templateId*/, QWidget* parent) : QWidget(parent), m_host(this) {
    m_layoutObj.SetDialog(&m_host);
    hide();
}

CXLMChildDialog::~CXLMChildDialog() {
    m_layoutObj.SetDialog(nullptr);
}

bool CXLMChildDialog::Create(int32_t templateId, QWidget* parent) {
    const resources::DialogTemplate* page = resources::FindDialogTemplate(static_cast<uint32_t>(templateId));
    // A missing template or a null parent fails before the widget is given a new parent.
    if (page == nullptr || parent == nullptr)
        return false;
    setParent(parent);
    hide();
    return app::DialogTemplateBuilder::Build(*page, this, app::TemplateUse::Page, m_factory);
}

bool CXLMChildDialog::SetLayout(CXLMLayoutGroup* group) {
    return m_layoutObj.SetLayout(group);
}
