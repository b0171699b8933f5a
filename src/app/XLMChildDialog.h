#pragma once
#include <QWidget>
#include <cstdint>

#include "app/DialogTemplateBuilder.h"
#include "app/QtLayoutHost.h"
#include "layout/XLMChildDialogObj.h"

// A page hosted inside a layout dialog: a plain child widget (not a dialog, so Escape cannot hide it)
// built from its template, whose own tree takes part in the parent's layout through a leaf.
class CXLMChildDialog : public QWidget {
    Q_OBJECT
  public:
    CXLMChildDialog(int32_t templateId, QWidget* parent = nullptr);
    ~CXLMChildDialog() override;

    // Lets the program make controls of its own classes; set before Create.
    void SetControlFactory(app::ControlFactory factory) { m_factory = std::move(factory); }
    // Makes the page from the template as a hidden child of parent; the parent's layout shows it.
    bool Create(int32_t templateId, QWidget* parent);

    // Installs the page's own tree (replacing any earlier one); false for null.
    bool SetLayout(CXLMLayoutGroup* group);
    // The leaf that stands for the page in its parent's tree.
    CXLMChildDialogObj* GetLayoutObject() { return &m_layoutObj; }

    QWidget* GetDlgItem(uint32_t id) const { return app::DialogTemplateBuilder::FindControl(this, id); }

  private:
    app::ControlFactory m_factory;
    app::QtLayoutHost m_host;
    CXLMChildDialogObj m_layoutObj;
};
