#pragma once
#include <QString>
#include <cstdint>

#include "app/MainPageItem.h"
#include "platform/EventBackend.h"

class QPlainTextEdit;

// The page that shows the program's log, kept up to date by looking once a second whether it changed,
// and saves it to a text file.
class CMainPageLog : public CMainPageItem {
    Q_OBJECT
  public:
    enum : uint32_t { IDC_LOG_TEXT = 1012, IDC_BACK = 1005, IDC_SAVE = 1016 };
    static constexpr uint32_t REFRESH_PERIOD_MS = 1000;
    // The save dialog's choices, as the system's file dialogs spell them.
    static constexpr const char* SAVE_FILTER = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    static constexpr const char* SAVE_DEFAULT_SUFFIX = "txt";

    explicit CMainPageLog(QWidget* parent = nullptr);
    ~CMainPageLog() override;

    bool BuildLayout() override;
    bool InitPage() override;

    // Shows the log's text again when it changed since last shown, or always when forced.
    void Refresh(bool force);
    void OnBack();
    void OnSave();
    // Writes the log's text to path exactly as the log holds it; false when the file could not be written.
    bool SaveLogTo(const QString& path);

    QPlainTextEdit* GetEdit() const { return m_edit; }
    int32_t GetShownChangeCount() const { return m_nShownChangeCount; }

  private:
    QPlainTextEdit* m_edit = nullptr;
    int32_t m_nShownChangeCount = 0;
    platform::TimerId m_nTimerId = 0;
};
