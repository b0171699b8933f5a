/*
 * Tests the dialog layout engine under an offscreen Qt environment. It checks template data,
 * dialog-unit arithmetic and widget construction from templates, then real dialogs whose layout
 * trees drive geometry, minimum and maximum size, tab order, background erasing and saved
 * placement. The test dialogs build their trees from NewGroup, NewControl and NewSpacer argument
 * lists closed by XLM_END and install them with SetLayout inside OnInitDialog. The fixture creates
 * a temporary folder with a profile INI, so placement reads and writes stay there and are removed
 * after each test. ShowDialog returns only after the dialog and its first page are visible, so
 * geometry is measured after layout.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <filesystem>
#include <memory>

#include "OffscreenQtApp.h"
#include "TabStops.h"
#include "app/DialogTemplateBuilder.h"
#include "app/XLMChildDialog.h"
#include "app/XLMDialog.h"
#include "app/XLMStatusBar.h"
#include "layout/XLMFactories.h"
#include "layout/XLMPlacement.h"
#include "platform/Profile.h"
#include "resources/DialogTemplate.h"

namespace {

::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new offscreen::QtEnvironment);

using app::DialogTemplateBuilder;
using resources::DialogBaseUnits;

// Map returns left, top, right and bottom edges in pixels; Width and Height turn these into the x,
// y, width, height form that QRect and widget geometry use, so expected rectangles compare
// directly.
QRect MappedRect(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    const platform::Rect r = units.Map(x, y, cx, cy);
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// The log page: an edit over a row of Back, free space and Save.
class LogPage : public CXLMChildDialog {
  public:
    LogPage() : CXLMChildDialog(resources::kDialogLog) {}
    bool BuildLayout() {
        // The column puts edit 1012 above a row. In that row the spacer between Back (1005) and
        // Save (1016) pushes Save against the right edge, which the resize test checks on both
        // sides.
        return SetLayout(NewGroup(XLM_COLUMN, NewControl(0, 1012),
                                  NewGroup(XLM_ROW, NewControl(XLM_FIXED_SIZE, 1005), NewSpacer(0),
                                           NewControl(XLM_FIXED_SIZE, 1016), XLM_END),
                                  XLM_END));
    }
};

// The connected page with the program's own display control.
class ConnectedPage : public CXLMChildDialog {
  public:
    ConnectedPage() : CXLMChildDialog(resources::kDialogConnected) {
        // The factory returns a widget only for the remote-display class and nullptr for every
        // other class. The object name lets tests find the display with findChild.
        SetControlFactory([](const resources::ControlTemplate& c, QWidget* parent) -> QWidget* {
            if (QString::fromLatin1(c.className) != resources::kClassRemoteDisplay)
                return nullptr;
            auto* display = new QWidget(parent);
            display->setObjectName(QStringLiteral("remoteDisplay"));
            return display;
        });
    }
    bool BuildLayout() {
        // Both controls are kept as members so tests can later change the display's requested size
        // and check that the hidden button takes no room.
        display = NewControl(0, 1009);
        runSpecial = NewControl(XLM_FIXED_SIZE, 1019);
        const bool installed = SetLayout(
            NewGroup(XLM_COLUMN, display,
                     NewGroup(XLM_ROW, NewControl(XLM_FIXED_SIZE, 1006), NewControl(XLM_FIXED_SIZE, 1014),
                              runSpecial, NewControl(XLM_FIXED_SIZE, 1011), NewSpacer(0), XLM_END),
                     XLM_END));
        // Hiding happens after SetLayout so the control is already in the tree; at the next
        // arrangement the row closes up around it.
        runSpecial->Show(false);
        return installed;
    }
    CXLMLayoutControl* display = nullptr;
    CXLMLayoutControl* runSpecial = nullptr;
};

// A main dialog with a status bar whose one pages group holds the two pages.
class MainDialog : public CXLMDialog {
  public:
    explicit MainDialog(platform::Profile* profile) : CXLMDialog(resources::kDialogMain, nullptr, true) {
        // The profile is set before the dialog is shown, so placement is loaded from and saved to
        // the fixture's temporary INI.
        SetProfile(profile);
    }
    ~MainDialog() override {
        // Pages go before the tree, as the program's main dialog does it.
        log.reset();
        connected.reset();
    }

    std::unique_ptr<LogPage> log = std::make_unique<LogPage>();
    std::unique_ptr<ConnectedPage> connected = std::make_unique<ConnectedPage>();
    CXLMLayoutGroup* pages = nullptr;

  protected:
    bool OnInitDialog() override {
        // The base init runs first. Each page is then created as a child of this dialog and builds
        // its own tree, and only after that is its layout object handed to the pages group.
        CXLMDialog::OnInitDialog();
        log->Create(resources::kDialogLog, this);
        log->BuildLayout();
        connected->Create(resources::kDialogConnected, this);
        connected->BuildLayout();
        pages = NewGroup(XLM_PAGES, log->GetLayoutObject(), connected->GetLayoutObject(), XLM_END);
        // The title string also keys the saved placement: the placement tests read and write
        // profile entries under this same name.
        return SetLayout("Orvan Remote Monitor", pages);
    }
};

// The Add Desk template laid out as a form: a row for each field, then Cancel and OK at the bottom right.
// The template makes OK and Cancel first.
class FormDialog : public CXLMDialog {
  public:
    // Control ids in the Add Desk template used by the tab test.
    enum : uint32_t { kName = 1018, kAddress = 1019, kPortLabel = 1024, kPort = 1025, kPassword = 1027 };
    FormDialog() : CXLMDialog(resources::kDialogAddDesk, nullptr, false) {}
    CXLMLayoutControl* portLabel = nullptr;
    CXLMLayoutControl* port = nullptr;

  protected:
    bool OnInitDialog() override {
        CXLMDialog::OnInitDialog();
        // Each field becomes a row of label then control, so tab order runs row by row down the
        // column.
        auto field = [](CXLMLayoutControl* label, CXLMLayoutControl* control) {
            return NewGroup(XLM_ROW, label, control, XLM_END);
        };
        // The port label and port are kept so the tab test can hide them and check that they drop
        // out of the tab chain.
        portLabel = NewControl(XLM_FIXED_SIZE, kPortLabel);
        port = NewControl(XLM_FIXED_HEIGHT, kPort);
        return SetLayout(
            nullptr,
            NewGroup(XLM_COLUMN, field(NewControl(XLM_FIXED_SIZE, 1022), NewControl(XLM_FIXED_HEIGHT, kName)),
                     field(NewControl(XLM_FIXED_SIZE, 1023), NewControl(XLM_FIXED_HEIGHT, kAddress)),
                     field(portLabel, port),
                     field(NewControl(XLM_FIXED_SIZE, 1026), NewControl(XLM_FIXED_HEIGHT, kPassword)),
                     NewGroup(XLM_ROW, NewSpacer(0), NewControl(XLM_FIXED_SIZE, resources::kIdCancel),
                              NewControl(XLM_FIXED_SIZE, resources::kIdOk), XLM_END),
                     XLM_END));
    }
};

class LayoutDialogQt : public ::testing::Test {
  protected:
    LayoutDialogQt() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvan-qt-profile-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and returns null on failure, so pattern becomes the
        // created folder's path.
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        profile = std::make_unique<platform::Profile>((m_folder / "OrvanTest.INI").string());
    }
    ~LayoutDialogQt() override {
        // The error_code overload keeps remove_all from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::unique_ptr<MainDialog> ShowDialog() {
        auto dialog = std::make_unique<MainDialog>(profile.get());
        dialog->show();
        // The log page is the pages group's first child and is shown first, so its visibility
        // shows that the layout has been applied.
        EXPECT_TRUE(offscreen::WaitFor([&] { return dialog->isVisible() && dialog->log->isVisible(); }));
        return dialog;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<platform::Profile> profile;
};

// --- The template builder -------------------------------------------------------------------------------

TEST(DialogTemplates, EveryTemplateHasItsSizeAndUniqueControlIds) {
    // Expected template sizes in dialog units, keyed by template id.
    const struct {
        uint32_t id;
        int cx, cy;
    } expected[] = {{102, 320, 200}, {107, 304, 254}, {108, 298, 258}, {109, 341, 265},
                    {138, 266, 181}, {139, 236, 44},  {142, 171, 93}};
    for (const auto& e : expected) {
        const resources::DialogTemplate* t = resources::FindDialogTemplate(e.id);
        ASSERT_NE(t, nullptr) << e.id;
        EXPECT_EQ(t->cx, e.cx) << e.id;
        EXPECT_EQ(t->cy, e.cy) << e.id;
        for (const resources::ControlTemplate& c : t->controls) {
            // every control lies inside its dialog
            EXPECT_GE(c.x, 0) << e.id << "/" << c.id;
            EXPECT_LE(c.x + c.cx, t->cx) << e.id << "/" << c.id;
            EXPECT_LE(c.y + c.cy, t->cy) << e.id << "/" << c.id;
            // Controls with kNoControlId are exempt from the uniqueness check; the bounds checks
            // above still apply to them.
            if (c.id == resources::kNoControlId)
                continue;
            // The inner loop counts the control itself, so a count of exactly 1 means no other
            // control shares the id.
            int sameId = 0;
            for (const resources::ControlTemplate& other : t->controls)
                sameId += other.id == c.id;
            EXPECT_EQ(sameId, 1) << e.id << "/" << c.id;
        }
    }
    // An id with no template yields nullptr rather than a default template.
    EXPECT_EQ(resources::FindDialogTemplate(999), nullptr);
}

TEST(DialogUnits, ConvertEachEdgeWithRounding) {
    // FromFont derives the average from a 26-letter width: 312 / 26 = 12, then (12 + 1) / 2 = 6.
    // The height is taken as is.
    const DialogBaseUnits units = DialogBaseUnits::FromFont(312, 13);  // average 6
    EXPECT_EQ(units.x, 6);
    EXPECT_EQ(units.y, 13);
    // 7 * 6 / 4 = 10.5 rounds up; (7 + 50) * 6 / 4 = 85.5 rounds up; 160 * 13 / 8 = 260
    EXPECT_EQ(units.Map(7, 160, 50, 14), (platform::Rect{11, 260, 86, 283}));
    // MulDiv rounds halves away from zero for negatives as well: -7 * 6 / 4 = -10.5 becomes -11.
    EXPECT_EQ(resources::MulDiv(-7, 6, 4), -11);
    // A zero divisor yields -1 instead of dividing.
    EXPECT_EQ(resources::MulDiv(5, 1, 0), -1);
    // (160 + 14) * 13 / 8 = 282.75 gives the bottom edge of 283 seen above; here 338 / 26 = 13
    // letters wide, halved with rounding to 7.
    EXPECT_EQ(DialogBaseUnits::FromFont(338, 16).x, 7);  // 13 per letter: (13 + 1) / 2
}

TEST(DialogTemplateBuilderQt, BuildsThePageWithItsFontsUnitsAndFlags) {
    QWidget page;
    const resources::DialogTemplate& t = *resources::FindDialogTemplate(resources::kDialogLog);
    ASSERT_TRUE(DialogTemplateBuilder::Build(t, &page, app::TemplateUse::Page));
    const QFont font = DialogTemplateBuilder::DialogFont(t);
    EXPECT_EQ(font.pixelSize(), 11);  // 8 points at 96 dots per inch
    const QFontMetrics metrics(page.font());
    // Base units come from the page's own font: y is the line height, and x is half the average
    // width of the 52 letters, rounded up.
    const DialogBaseUnits units = DialogTemplateBuilder::BaseUnits(page.font());
    EXPECT_EQ(units.y, metrics.height());
    EXPECT_EQ(
        units.x,
        (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2);
    // The page takes the template's full size, 266 by 181 dialog units, mapped to pixels.
    EXPECT_EQ(page.size(), MappedRect(units, 0, 0, 266, 181).size());

    auto* edit = qobject_cast<QPlainTextEdit*>(DialogTemplateBuilder::FindControl(&page, 1012));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->geometry(), MappedRect(units, 7, 7, 166, 100));
    auto* save = qobject_cast<QPushButton*>(DialogTemplateBuilder::FindControl(&page, 1016));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), "Save");
    EXPECT_EQ(save->geometry(), MappedRect(units, 209, 160, 50, 14));
    // Built for Page use, push buttons are neither default nor auto-default, unlike the Dialog
    // case below, where OK stays the default.
    EXPECT_FALSE(save->autoDefault());
    EXPECT_FALSE(save->isDefault());
    // An id absent from the page yields nullptr.
    EXPECT_EQ(DialogTemplateBuilder::FindControl(&page, 4242), nullptr);
}

TEST(DialogTemplateBuilderQt, ModalDialogKeepsItsDefaultButtonAndHiddenControls) {
    QWidget dialog;
    ASSERT_TRUE(DialogTemplateBuilder::Build(*resources::FindDialogTemplate(resources::kDialogAddDesk),
                                             &dialog, app::TemplateUse::Dialog));
    EXPECT_EQ(dialog.windowTitle(), "Add Desk");
    auto* ok = qobject_cast<QPushButton*>(DialogTemplateBuilder::FindControl(&dialog, resources::kIdOk));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    // Control 1027 of this template is built as a combo box.
    ASSERT_NE(qobject_cast<QComboBox*>(DialogTemplateBuilder::FindControl(&dialog, 1027)), nullptr);

    QWidget passwordDialog;
    DialogTemplateBuilder::Build(*resources::FindDialogTemplate(resources::kDialogPassword), &passwordDialog,
                                 app::TemplateUse::Dialog);
    auto* field = qobject_cast<QLineEdit*>(DialogTemplateBuilder::FindControl(&passwordDialog, 1018));
    ASSERT_NE(field, nullptr);
    // The password template's field 1018 is built with password echo.
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
}

// --- A real dialog --------------------------------------------------------------------------------------

TEST_F(LayoutDialogQt, ControlsFollowTheDialogAsItIsResized) {
    auto dialog = ShowDialog();
    QWidget* page = dialog->log.get();
    // The status bar spans the 5-pixel bottom margin plus the root's reserved strip.
    const int barHeight = 5 + CXLMLayoutRoot::kReservedBottom;

    auto checkGeometry = [&](const QSize& client) {
        // The page fills the client area less the margins and the status bar's strip.
        EXPECT_EQ(page->geometry(), QRect(5, 5, client.width() - 10, client.height() - 10 - 4));
        QWidget* edit = page->findChild<QPlainTextEdit*>();
        QWidget* back = DialogTemplateBuilder::FindControl(page, 1005);
        QWidget* save = DialogTemplateBuilder::FindControl(page, 1016);
        // Inside the page, controls keep a 5-pixel margin from each edge.
        const int inner = page->width() - 5;
        const int bottom = page->height() - 5;
        EXPECT_EQ(edit->geometry().topLeft(), QPoint(5, 5));
        EXPECT_EQ(edit->geometry().right() + 1, inner);
        EXPECT_EQ(back->geometry().left(), 5);
        EXPECT_EQ(back->geometry().bottom() + 1, bottom);
        EXPECT_EQ(save->geometry().right() + 1, inner);
        EXPECT_EQ(save->geometry().bottom() + 1, bottom);
        // Edit and button row are separated by a 5-pixel gap.
        EXPECT_EQ(edit->geometry().bottom() + 1 + 5, back->geometry().top());
        // The status bar covers the bottom margin and the reserved strip, its grip in the corner.
        const CXLMStatusBar* bar = dialog->GetStatusBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->geometry(), QRect(0, client.height() - barHeight, client.width(), barHeight));
        // The grip is a barHeight square at the bar's right end, in bar coordinates.
        EXPECT_EQ(bar->Grip()->geometry(), QRect(client.width() - barHeight, 0, barHeight, barHeight));
    };
    checkGeometry(dialog->size());

    dialog->resize(900, 700);
    // Resizing is asynchronous. The page width equals the client width less the two 5-pixel
    // margins, e.g. 900 - 10 = 890, once the new layout has been applied.
    ASSERT_TRUE(offscreen::WaitFor([&] { return page->width() == 900 - 10; }));
    checkGeometry(QSize(900, 700));
    // After a resize the layout core reports itself dirty.
    EXPECT_TRUE(dialog->GetCore().IsDirty());

    dialog->resize(1000, 600);
    ASSERT_TRUE(offscreen::WaitFor([&] { return page->width() == 1000 - 10; }));
    checkGeometry(QSize(1000, 600));
}

TEST_F(LayoutDialogQt, MinimumAndMaximumSizeComeFromTheTree) {
    auto dialog = ShowDialog();
    CXLMLayoutRoot& root = dialog->GetLayoutRoot();
    // AskMinMax recomputes the tree's limits before they are compared with the window's.
    root.AskMinMax();
    EXPECT_EQ(dialog->minimumSize(),
              QSize(root.GetMinMax().m_nMinWidth + 10, root.GetMinMax().m_nMinHeight + 10));
    const QRect frame = dialog->frameGeometry();
    const int frameWidth = frame.width() - dialog->width();
    const int frameHeight = frame.height() - dialog->height();
    // The 5000 limit applies to the frame, so the client maximum is 5000 less the frame's
    // thickness.
    EXPECT_EQ(dialog->maximumSize(), QSize(5000 - frameWidth, 5000 - frameHeight));

    // Smaller than the tree allows: Qt keeps the minimum.
    dialog->resize(50, 50);
    // The condition is never true, so this only pumps events for 200 ms to let Qt process the
    // too-small resize.
    offscreen::WaitFor([&] { return false; }, 200);
    EXPECT_EQ(dialog->size(), dialog->minimumSize());
}

TEST_F(LayoutDialogQt, SwitchingToALargerPageGrowsTheWindowByTheDeficit) {
    auto dialog = ShowDialog();
    ConnectedPage* page = dialog->connected.get();
    QWidget* display = page->findChild<QWidget*>(QStringLiteral("remoteDisplay"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(DialogTemplateBuilder::ControlId(display), 1009u);
    QWidget* lamp = DialogTemplateBuilder::FindControl(page, 1011);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->size(), QSize(32, 32));

    // Raising the display's requested size, then activating page 1 and updating the layout,
    // recomputes the tree so the dialog's minimum grows.
    page->display->SetSize(1024, 768);
    dialog->pages->SetActive(1);
    dialog->UpdateLayout();
    ASSERT_TRUE(offscreen::WaitFor([&] { return page->isVisible() && display->width() >= 1024; }));
    EXPECT_FALSE(dialog->log->isVisible());
    // At its new minimum size the display gets exactly the size it asked for.
    EXPECT_EQ(display->size(), QSize(1024, 768));
    EXPECT_TRUE(DialogTemplateBuilder::FindControl(page, 1019)->isHidden());
    QWidget* info = DialogTemplateBuilder::FindControl(page, 1014);
    EXPECT_EQ(lamp->geometry().left(), info->geometry().right() + 1 + 5);  // the hidden button takes no room
    // 1024 plus 5 + 5 page margins plus 5 + 5 dialog margins gives 1044.
    EXPECT_EQ(dialog->minimumSize().width(), 1024 + 10 + 10);
    EXPECT_EQ(dialog->width(), 1024 + 10 + 10);
}

// Tab runs through the controls in layout order, whatever order the template made them in, and keeps
// doing so as the layout changes.
TEST_F(LayoutDialogQt, TabFollowsTheLayoutOrderOfTheDialog) {
    using Stops = std::vector<uint32_t>;
    const uint32_t ok = resources::kIdOk;
    const uint32_t cancel = resources::kIdCancel;
    FormDialog dialog;
    dialog.show();
    ASSERT_TRUE(offscreen::WaitFor([&] { return dialog.isVisible(); }));
    // With focus cleared, the first Tab starts from no focused control.
    if (QWidget* focus = dialog.focusWidget())
        focus->clearFocus();

    // From a dialog where no control has the focus, the first Tab lands on the layout's first control.
    EXPECT_EQ(tabstops::Walk(dialog, 7), (Stops{FormDialog::kName, FormDialog::kAddress, FormDialog::kPort,
                                                FormDialog::kPassword, cancel, ok, FormDialog::kName}));
    // Walking backwards from Name, where the previous walk wrapped, gives OK then Cancel,
    // reversing the layout order.
    EXPECT_EQ(tabstops::Walk(dialog, 2, true), (Stops{ok, cancel}));

    // A control hidden at the next arrangement drops out; the others keep their order.
    dialog.portLabel->Show(false);
    dialog.port->Show(false);
    dialog.UpdateLayout();
    // Focus starts on Name, so the walk begins at Address, and Port is skipped as hidden.
    dialog.GetDlgItem(FormDialog::kName)->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(tabstops::Walk(dialog, 5),
              (Stops{FormDialog::kAddress, FormDialog::kPassword, cancel, ok, FormDialog::kName}));
}

// RecordingCanvas records each region handed to FillBackground instead of painting, so the test
// can inspect its area and holes.
class RecordingCanvas : public layout::BackgroundCanvas {
  public:
    void FillBackground(const layout::EraseRegion& region) override { fills.push_back(region); }
    std::vector<layout::EraseRegion> fills;
};

TEST_F(LayoutDialogQt, BackgroundEraseLeavesOutThePageAndTheGripCorner) {
    auto dialog = ShowDialog();
    RecordingCanvas canvas;
    EXPECT_TRUE(dialog->GetLayoutRoot().EraseBackground(canvas));
    ASSERT_EQ(canvas.fills.size(), 1u);
    const layout::EraseRegion& region = canvas.fills[0];
    const QRect page = dialog->log->geometry();
    const int w = dialog->width();
    const int h = dialog->height();
    // The fill area is the whole client rectangle; the holes take the page and the grip back out.
    EXPECT_EQ(region.area, (platform::Rect{0, 0, w, h}));
    EXPECT_TRUE(region.Contains(2, 2));                                   // the margin
    EXPECT_FALSE(region.Contains(page.center().x(), page.center().y()));  // the shown page
    EXPECT_TRUE(region.Contains(2, h - 2));                               // the status bar's left end
    EXPECT_FALSE(region.Contains(w - 1, h - 1));                          // the grip corner
    // The hidden page is not left out: it covers nothing.
    EXPECT_EQ(region.holes.size(), 1u);
    // The grip corner is cut out as a single triangular hole.
    EXPECT_EQ(region.triangleHoles.size(), 1u);
}

TEST_F(LayoutDialogQt, PlacementIsSavedOnDestructionAndRestoredNextTime) {
    {
        auto dialog = ShowDialog();
        dialog->resize(820, 640);
        ASSERT_TRUE(offscreen::WaitFor([&] { return dialog->width() == 820; }));
        dialog->move(60, 70);
        // move positions the frame, so the frame's top-left is what must reach 60, 70.
        ASSERT_TRUE(offscreen::WaitFor([&] { return dialog->frameGeometry().topLeft() == QPoint(60, 70); }));
    }
    const std::optional<platform::Rect> saved = layout::LoadPlacement(*profile, "Orvan Remote Monitor");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->left, 60);
    EXPECT_EQ(saved->top, 70);

    // A second dialog on the same profile picks up the saved frame geometry and client width.
    auto again = ShowDialog();
    const QRect expected(saved->left, saved->top, saved->Width(), saved->Height());
    EXPECT_TRUE(offscreen::WaitFor([&] { return again->frameGeometry() == expected; }))
        << again->frameGeometry().x() << "," << again->frameGeometry().y() << " "
        << again->frameGeometry().width() << "x" << again->frameGeometry().height();
    EXPECT_EQ(again->width(), 820);
}

TEST_F(LayoutDialogQt, SavedPlacementBeyondTheScreenIsPulledBackOntoIt) {
    // The keys are written directly in the profile's XLMData section as XLMDLG_<title>_<edge>.
    // This gives a 7000 by 7000 rectangle (-25000 - -32000) lying entirely off screen.
    profile->WriteString("XLMData", "XLMDLG_Orvan Remote Monitor_Left", "-32000");
    profile->WriteString("XLMData", "XLMDLG_Orvan Remote Monitor_Top", "-32000");
    profile->WriteString("XLMData", "XLMDLG_Orvan Remote Monitor_Right", "-25000");
    profile->WriteString("XLMData", "XLMDLG_Orvan Remote Monitor_Bottom", "-25000");
    auto dialog = ShowDialog();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(work.size(),
              QSize(offscreen::QtEnvironment::kScreenWidth, offscreen::QtEnvironment::kScreenHeight));
    // The dialog is moved onto the screen and shrunk to fit, so its frame ends up equal to the
    // work area.
    EXPECT_TRUE(offscreen::WaitFor([&] { return dialog->frameGeometry() == work; }))
        << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
}

}  // namespace
