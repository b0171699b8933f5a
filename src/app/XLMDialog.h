#pragma once
#include <QDialog>
#include <cstdint>
#include <optional>

#include "app/DialogTemplateBuilder.h"
#include "app/QtLayoutHost.h"
#include "layout/XLMDialogCore.h"

class CXLMStatusBar;

namespace platform {
class Profile;
}

// A resizable top-level dialog whose controls are placed by a layout tree: the tree is laid out again
// on every size change, gives the window its minimum and maximum size, and the window's placement is
// kept in the profile between runs. All the rules live in CXLMDialogCore; this class is its window.
class CXLMDialog : public QDialog, private layout::DialogWindow {
    Q_OBJECT
  public:
    // statusBar: a sizing border and a status bar with a size grip along the bottom.
    CXLMDialog(int32_t templateId, QWidget* parent, bool statusBar);
    ~CXLMDialog() override;

    // Where the placement is kept; without one nothing is loaded or saved. Set before Create.
    void SetProfile(platform::Profile* profile) { m_pProfile = profile; }
    // Lets the program make controls of its own classes; set before Create.
    void SetControlFactory(app::ControlFactory factory) { m_factory = std::move(factory); }

    // Makes the template's controls and runs OnInitDialog, once; showing the dialog does it first.
    bool Create();
    bool IsCreated() const { return m_bCreated; }

    // Installs the tree and restores the placement saved under name (none for null); false for null.
    bool SetLayout(const char* name, CXLMLayoutGroup* group);
    // Lays the tree out again and grows or shrinks the window to its limits.
    void UpdateLayout();
    // Keeps the placement in the profile now rather than when the window is destroyed.
    void SavePlacement() { m_core.SavePlacement(); }

    QWidget* GetDlgItem(uint32_t id) const { return app::DialogTemplateBuilder::FindControl(this, id); }
    CXLMLayoutRoot& GetLayoutRoot() { return m_core.GetRoot(); }
    const CXLMDialogCore& GetCore() const { return m_core; }
    CXLMStatusBar* GetStatusBar() const { return m_pStatusBar; }
    int32_t GetTemplateId() const { return m_nTemplateId; }

  protected:
    virtual bool OnInitDialog();

    void setVisible(bool visible) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // For windows that stay open while the user types on the desk: Escape and Enter, which would close a
    // dialog, are taken here and do nothing. True when the key was taken.
    static bool SwallowClosingKey(QKeyEvent* event);

  private:
    // layout::DialogWindow
    platform::Rect ClientRect() const override;
    platform::Rect WindowRect() const override;
    void MoveWindow(const platform::Rect& outer) override;
    std::optional<platform::Rect> WorkArea() const override;
    bool IsWindow() const override { return !m_bDestroying; }
    void RepositionBars() override;

    // The frame is known only once the window shows: a placement set before that is set again then.
    void ApplyPendingPlacement();
    // Qt sizes the client area: the tracking limits less the frame.
    void ApplyTrackingSize();
    int StatusBarHeight() const;

    int32_t m_nTemplateId;
    bool m_bStatusBar;
    platform::Profile* m_pProfile = nullptr;
    app::ControlFactory m_factory;
    app::QtLayoutHost m_host;
    CXLMDialogCore m_core;
    CXLMStatusBar* m_pStatusBar = nullptr;
    bool m_bCreated = false;
    bool m_bDestroying = false;
    bool m_bApplyingLimits = false;
    std::optional<platform::Rect> m_pendingOuter;
};
