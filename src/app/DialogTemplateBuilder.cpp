/*
 * Turns a dialog template into Qt widgets parented to a host. The template's font gives the base
 * units, and every control rectangle is mapped through them. Each control comes from the optional
 * factory, or else from a widget chosen by its window class and style bits. The builder then
 * stores its id, class, style and image id as dynamic properties. The lookup and accessor
 * functions read those properties back, so they only see widgets that went through Build or
 * SetControlId.
 */
#include "app/DialogTemplateBuilder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace app {

namespace {

// Property keys under which each widget keeps its template data; the readers at the end of the
// file use the same keys.
constexpr const char* kIdProperty = "orvanControlId";
constexpr const char* kClassProperty = "orvanWindowClass";
constexpr const char* kStyleProperty = "orvanWindowStyle";
constexpr const char* kImageProperty = "orvanImageId";
// Converts points to pixels; an 8-point face becomes lround(8 * 96 / 72) = lround(10.67) = 11
// pixels.
constexpr int kDotsPerInch = 96;

using namespace resources::style;

// Every requested bit must be set, not just one: Has(style, A | B) is false when only A is
// present.
bool Has(uint32_t style, uint32_t bits) {
    return (style & bits) == bits;
}

// The static kind is a value inside a masked field rather than a set of flags, so it is matched
// exactly; every other kind, pictures included, is left-aligned.
Qt::Alignment StaticAlignment(uint32_t style) {
    switch (style & kStaticKindMask) {
        case kStaticCenter:
            return Qt::AlignHCenter | Qt::AlignTop;
        case kStaticRight:
            return Qt::AlignRight | Qt::AlignTop;
        default:
            return Qt::AlignLeft | Qt::AlignTop;
    }
}

// Picture statics get no text; their image is set elsewhere through the stored image id.
bool IsPicture(uint32_t style) {
    const uint32_t kind = style & kStaticKindMask;
    return kind == kStaticIcon || kind == kStaticBitmap;
}

QWidget* MakeButton(const resources::ControlTemplate& c, QWidget* parent, TemplateUse use) {
    const QString text = QString::fromLatin1(c.text);
    if ((c.style & kButtonKindMask) == kGroupBox)
        return new QGroupBox(text, parent);
    auto* button = new QPushButton(text, parent);
    // In a page, autoDefault is cleared as well, so a button does not become the default when it
    // gains the focus.
    if (use == TemplateUse::Page) {
        button->setAutoDefault(false);
        button->setDefault(false);
    } else if ((c.style & kButtonKindMask) == kDefPushButton) {
        button->setDefault(true);
    }
    return button;
}

QWidget* MakeStatic(const resources::ControlTemplate& c, QWidget* parent) {
    auto* label = new QLabel(parent);
    if (IsPicture(c.style)) {
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    // Plain text keeps a '<' in template text from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromLatin1(c.text));
    label->setAlignment(StaticAlignment(c.style));
    label->setWordWrap(true);
    return label;
}

QWidget* MakeEdit(const resources::ControlTemplate& c, QWidget* parent) {
    const bool readOnly = Has(c.style, kEditReadOnly);
    // Only a multiline edit looks at the scroll bits; a single-line edit ignores them.
    if (Has(c.style, kEditMultiline)) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(readOnly);
        edit->setVerticalScrollBarPolicy(Has(c.style, kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAsNeeded);
        edit->setHorizontalScrollBarPolicy(Has(c.style, kHScroll) ? Qt::ScrollBarAlwaysOn
                                                                  : Qt::ScrollBarAsNeeded);
        // A horizontal scroll bar or automatic horizontal scrolling means long lines are not wrapped.
        if (Has(c.style, kHScroll) || Has(c.style, kEditAutoHScroll))
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(readOnly);
    // A single-line edit is framed only when the border bit is set.
    edit->setFrame(Has(c.style, kBorder));
    if (Has(c.style, kEditPassword))
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QWidget* MakeControl(const resources::ControlTemplate& c, QWidget* parent, TemplateUse use) {
    const QString className = QString::fromLatin1(c.className);
    if (className == resources::kClassButton)
        return MakeButton(c, parent, use);
    if (className == resources::kClassStatic)
        return MakeStatic(c, parent);
    if (className == resources::kClassEdit)
        return MakeEdit(c, parent);
    if (className == resources::kClassComboBox)
        return new QComboBox(parent);
    if (className == resources::kClassListView) {
        // A list view becomes a flat tree widget: no root decoration, and uniform rows for speed.
        auto* list = new QTreeWidget(parent);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setSelectionMode(Has(c.style, kListSingleSelection) ? QAbstractItemView::SingleSelection
                                                                  : QAbstractItemView::ExtendedSelection);
        return list;
    }
    if (className == resources::kClassRichEdit) {
        auto* text = new QTextBrowser(parent);
        // With links not opened, a click on a link leaves the shown content in place.
        text->setOpenLinks(false);
        text->setReadOnly(Has(c.style, kEditReadOnly));
        if (Has(c.style, kVScroll))
            text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return text;
    }
    // A custom class nobody made: an empty window keeps its place in the dialog.
    return new QWidget(parent);
}

}  // namespace

QFont DialogTemplateBuilder::DialogFont(const resources::DialogTemplate& dialog) {
    QFont font;
    font.setFamilies({QString::fromLatin1(dialog.fontFace), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(static_cast<int>(std::lround(dialog.pointSize * kDotsPerInch / 72.0)));
    return font;
}

resources::DialogBaseUnits DialogTemplateBuilder::BaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return resources::DialogBaseUnits::FromFont(alphabet, metrics.height());
}

bool DialogTemplateBuilder::Build(const resources::DialogTemplate& dialog, QWidget* host, TemplateUse use,
                                  const ControlFactory& factory) {
    // A null host returns false before anything is touched; every other call returns true.
    if (host == nullptr)
        return false;
    const QFont font = DialogFont(dialog);
    host->setFont(font);
    const resources::DialogBaseUnits units = BaseUnits(font);
    const platform::Size client = units.MapSize(dialog.cx, dialog.cy);
    host->resize(client.width, client.height);
    // A null or empty caption leaves the host's existing title alone.
    if (dialog.caption != nullptr && dialog.caption[0] != '\0')
        host->setWindowTitle(QString::fromLatin1(dialog.caption));

    QLabel* pendingMnemonic = nullptr;
    for (const resources::ControlTemplate& c : dialog.controls) {
        // An empty factory, or one that returns null, falls back to the builder's own widget.
        QWidget* widget = factory ? factory(c, host) : nullptr;
        if (widget == nullptr)
            widget = MakeControl(c, host, use);
        // Reparents a widget the factory made under some other parent, so FindControl, which
        // searches direct children only, can find it.
        if (widget->parentWidget() != host)
            widget->setParent(host);
        SetControlId(widget, c.id);
        widget->setProperty(kClassProperty, QString::fromLatin1(c.className));
        widget->setProperty(kStyleProperty, QVariant::fromValue<uint>(c.style));
        widget->setProperty(kImageProperty, QVariant::fromValue<uint>(c.imageId));
        // A name the factory set is kept; otherwise id 1018, for example, gives "control1018".
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("control%1").arg(c.id));

        const bool icon = QString::fromLatin1(c.className) == resources::kClassStatic &&
                          (c.style & kStaticKindMask) == kStaticIcon;
        const platform::Rect r = units.Map(c.x, c.y, c.cx, c.cy);
        // Icons take a fixed square of kIconSize, whatever cx and cy the template gives them.
        if (icon)
            widget->setGeometry(r.left, r.top, resources::kIconSize, resources::kIconSize);
        else
            widget->setGeometry(r.left, r.top, r.Width(), r.Height());
        widget->setEnabled(!Has(c.style, kDisabled));
        if (!Has(c.style, kVisible))
            widget->hide();

        // A label's mnemonic moves the focus to the control that follows it in the template.
        if (pendingMnemonic != nullptr && widget->focusPolicy() != Qt::NoFocus) {
            pendingMnemonic->setBuddy(widget);
            pendingMnemonic = nullptr;
        }
        // Any '&' counts, even one written as "&&"; a later label with '&' replaces one still
        // waiting.
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->text().contains('&'))
            pendingMnemonic = label;
    }
    return true;
}

QWidget* DialogTemplateBuilder::FindControl(const QWidget* host, uint32_t id) {
    if (host == nullptr)
        return nullptr;
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Child windows such as dialogs parented to the host are skipped, even if they carry a
        // matching id.
        if (!child->isWindow() && ControlId(child) == id)
            return child;
    }
    return nullptr;
}

void DialogTemplateBuilder::SetControlId(QWidget* control, uint32_t id) {
    control->setProperty(kIdProperty, QVariant::fromValue<uint>(id));
}

uint32_t DialogTemplateBuilder::ControlId(const QWidget* control) {
    const QVariant id = control->property(kIdProperty);
    // An untagged widget reads as 0, so id 0 cannot be told apart from no id.
    return id.isValid() ? id.toUInt() : 0;
}

QString DialogTemplateBuilder::WindowClass(const QWidget* control) {
    return control->property(kClassProperty).toString();
}

void DialogTemplateBuilder::SetWindowClass(QWidget* control, const QString& className) {
    control->setProperty(kClassProperty, className);
}

uint32_t DialogTemplateBuilder::WindowStyle(const QWidget* control) {
    return control->property(kStyleProperty).toUInt();
}

uint32_t DialogTemplateBuilder::ImageId(const QWidget* control) {
    return control->property(kImageProperty).toUInt();
}

}  // namespace app
