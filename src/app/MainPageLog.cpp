#include "app/MainPageLog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>

#include "app/DeskText.h"
#include "app/DialogRunner.h"
#include "app/FileDialogFilter.h"
#include "app/MainDlg.h"
#include "layout/XLMFactories.h"
#include "resources/DialogTemplate.h"

CMainPageLog::CMainPageLog(QWidget* parent) : CMainPageItem(resources::kDialogLog, parent) {}

CMainPageLog::~CMainPageLog() {
    if (m_nTimerId != 0 && platform::HasBackend())
        platform::StopTimer(m_nTimerId);
}

bool CMainPageLog::BuildLayout() {
    m_edit = qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_LOG_TEXT));
    if (m_edit != nullptr)
        m_edit->setAccessibleName(QStringLiteral("Log"));
    if (auto* back = qobject_cast<QPushButton*>(GetDlgItem(IDC_BACK)))
        connect(back, &QPushButton::clicked, this, &CMainPageLog::OnBack);
    if (auto* save = qobject_cast<QPushButton*>(GetDlgItem(IDC_SAVE)))
        connect(save, &QPushButton::clicked, this, &CMainPageLog::OnSave);

    const bool installed =
        SetLayout(NewGroup(XLM_COLUMN, NewControl(0, IDC_LOG_TEXT),
                           NewGroup(XLM_ROW, NewControl(XLM_FIXED_SIZE, IDC_BACK), NewSpacer(0),
                                    NewControl(XLM_FIXED_SIZE, IDC_SAVE), XLM_END),
                           XLM_END));
    m_nShownChangeCount = 0;
    return installed;
}

bool CMainPageLog::InitPage() {
    if (CMainPageItem::InitPage())
        Refresh(true);
    // The page keeps its text up to date while other pages are shown, so it is current when it appears.
    if (platform::HasBackend())
        m_nTimerId = platform::StartTimer(REFRESH_PERIOD_MS, [this] { Refresh(false); });
    return true;
}

void CMainPageLog::Refresh(bool force) {
    if (m_pMainDlg == nullptr || m_edit == nullptr)
        return;
    const CLog& log = m_pMainDlg->GetLog();
    const int32_t count = log.GetChangeCount();
    // Untouched when nothing changed, so a selection the user made survives.
    if (count == m_nShownChangeCount && !force)
        return;
    m_nShownChangeCount = count;
    std::string text = log.GetText();
    // The widget ends its lines itself; the carriage returns would show.
    std::erase(text, '\r');
    m_edit->setPlainText(app::FromDeskText(text));
    QScrollBar* scroll = m_edit->verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

void CMainPageLog::OnBack() {
    if (m_pMainDlg != nullptr)
        m_pMainDlg->ShowPage(m_pMainDlg->GetPreviousPage(), false);
}

void CMainPageLog::OnSave() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(app::NameFiltersFromWindowsFilter(QString::fromLatin1(SAVE_FILTER)));
    dialog.setDefaultSuffix(QString::fromLatin1(SAVE_DEFAULT_SUFFIX));
    if (app::RunModal(dialog) != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return;
    if (SaveLogTo(files.front()))
        return;
    // Saying nothing would let the user believe the log was kept.
    QMessageBox failed(QMessageBox::Warning, QStringLiteral("Save Log"),
                       QStringLiteral("The log could not be saved to %1.").arg(files.front()),
                       QMessageBox::Ok, this);
    app::RunModal(failed);
}

bool CMainPageLog::SaveLogTo(const QString& path) {
    if (m_pMainDlg == nullptr)
        return false;
    const std::string text = m_pMainDlg->GetLog().GetText();
    // Written beside the target and renamed over it once complete, so a failed save leaves any earlier
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
