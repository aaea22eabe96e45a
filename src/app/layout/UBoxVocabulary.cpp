#include "app/layout/UBoxVocabulary.h"

#include "app/layout/Upaint.h"
#include "common/Arith.h"
#include "store/uloc.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QBitmap>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

TBoxVocabulary* BoxVocabulary = nullptr;

namespace {

constexpr int kHeaderHeight = 30;
constexpr int kShortParent = 300; // below it the boxes stand closer
// A short parent's boxes keep their header lines and foot tight, for the text.
constexpr int kShortHeaderHeight = 24;
constexpr int kFoot = 5;
constexpr int kShortFoot = 2;
constexpr int kMemoLeft = 46;
constexpr int kMemoRight = 15;
constexpr int kSideCaptionWidth = 87;
constexpr int kSideCaptionHeight = 20;

int R(double x) { return static_cast<int>(mq::Round(x)); }

QLabel* HeaderLabel(QWidget* container, const QString& text)
{
    auto* label = new QLabel(text, container);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(QFont(QStringLiteral("Arial Unicode MS"), 10));
    label->move(label->x(), 4);
    label->adjustSize();
    label->show();
    return label;
}

// Clicks on the header of a memo box: the speaker speaks or, with the right
// button, opens the side's speech menu; the language labels open the language menu.
class HeaderClicks : public QObject {
public:
    HeaderClicks(QObject* parent, TBoxVocabulary* owner, int side) : QObject(parent), owner_(owner), side_(side) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = qobject_cast<QLabel*>(watched);
        if (event->type() == QEvent::Enter && label && label->property("speaker").toBool()) {
            if (owner_->hooks().SpeakerHover)
                owner_->hooks().SpeakerHover(label, label->property("speakable").toBool());
            return false;
        }
        if (event->type() == QEvent::Leave && label && label->property("speaker").toBool()) {
            if (owner_->hooks().SpeakerLeft)
                owner_->hooks().SpeakerLeft();
            return false;
        }
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const auto& hooks = owner_->hooks();
        if (label && label->property("speaker").toBool()) {
            auto* menu = label->property("speechMenu").value<QMenu*>();
            if (mouse->button() == Qt::RightButton && menu) {
                menu->popup(mouse->globalPosition().toPoint());
                return true;
            }
            if (hooks.SpeakerClicked)
                hooks.SpeakerClicked(label, label->property("speakable").toBool());
            return true;
        }
        if (hooks.LanguageClicked)
            hooks.LanguageClicked(side_);
        return true;
    }

private:
    TBoxVocabulary* owner_;
    int side_;
};

} // namespace

namespace BoxGeometry {

Box MemoContainer(int side, int parentWidth, int parentHeight, int questionHeight)
{
    // A short parent keeps the gap between the two boxes small, for the text.
    const int gap = ShortParent(parentHeight) ? 4 : 20;
    Box b;
    b.Left = 0;
    b.Width = parentWidth;
    if (questionHeight >= 0) {
        b.Top = side == 0 ? 0 : questionHeight + gap;
        b.Height = side == 0 ? questionHeight : std::max(0, parentHeight - questionHeight - gap);
        return b;
    }
    b.Height = R((parentHeight - gap) / 2.0);
    b.Top = side == 0 ? 0 : R((parentHeight + gap) / 2.0);
    return b;
}

int QuestionRoom(int room, int needQuestion, int needAnswer, int floorQuestion, int floorAnswer)
{
    room = std::max(room, 0);
    if (needQuestion + needAnswer <= room)
        return needQuestion + (room - needQuestion - needAnswer) / 2;
    // Where smaller fonts make both fit, each side gives up its share of
    // what it can give, so that neither has to scroll.
    const int giveQuestion = std::max(needQuestion - floorQuestion, 0);
    const int giveAnswer = std::max(needAnswer - floorAnswer, 0);
    const int deficit = needQuestion + needAnswer - room;
    if (giveQuestion + giveAnswer >= deficit)
        return needQuestion - int(qint64(deficit) * giveQuestion / (giveQuestion + giveAnswer));
    const int shared =
        needQuestion + needAnswer > 0 ? int(qint64(room) * needQuestion / (needQuestion + needAnswer)) : room / 2;
    const int least = std::min(floorQuestion, room / 2);
    const int most = room - std::min(floorAnswer, room / 2);
    return std::clamp(shared, least, std::max(least, most));
}

int MemoRoom(int containerHeight, bool shortParent)
{
    // A box smaller than its header leaves no room, never a negative height.
    return std::max(0, containerHeight - HeaderHeight(shortParent) - (shortParent ? kShortFoot : kFoot));
}

int HeaderHeight(bool shortParent) { return shortParent ? kShortHeaderHeight : kHeaderHeight; }

MemoFit FitMemo(int containerHeight, int memoHeight, bool shortParent)
{
    const int available = MemoRoom(containerHeight, shortParent);
    const int header = HeaderHeight(shortParent);
    if (memoHeight <= available)
        return {R((available - memoHeight) / 2.0) + header, memoHeight, false};
    return {header, available, true};
}

bool ShortParent(int parentHeight) { return parentHeight < kShortParent; }

Box PlainContainer(int parentWidth, int parentHeight, int left, int right, int top, int bottom)
{
    return {left, top, parentWidth - right - left, parentHeight - top - bottom};
}

Box PlainControl(int style, int containerWidth, int containerHeight)
{
    switch (style) {
    case 3:
        return {10, 20, containerWidth - 20, containerHeight - 40};
    case 5:
        return {10, 10, containerWidth - 20, containerHeight - 22 - 20};
    default:
        return {10, 10, containerWidth - 20, containerHeight - 22};
    }
}

QString DownloadCaption(int boxWidth, const std::function<int(const QString&)>& textWidth)
{
    const QString blanks(5, QLatin1Char(' '));
    const QString tries[] = {blanks + UiTexts::DownloadMore + blanks, UiTexts::BoxDownloadShort,
                             UiTexts::BoxDownloadDots};
    for (const QString& t : tries)
        if (textWidth(t) <= boxWidth)
            return t;
    return QString();
}

bool Speakable(int language, const std::function<bool(int)>& hasLanguageId)
{
    return language >= 0 && language <= 67 && hasLanguageId && hasLanguageId(language);
}

QString SpeakerFile(bool speakable)
{
    return speakable ? QStringLiteral("images/Border/Repro_enabled.bmp")
                     : QStringLiteral("images/Border/Repro_disabled.bmp");
}

} // namespace BoxGeometry

namespace {

bool ShortBox(const TBoxRecord& b)
{
    const QWidget* parent = b.Container ? b.Container->parentWidget() : nullptr;
    return parent && BoxGeometry::ShortParent(parent->contentsRect().height());
}

} // namespace

namespace {

// The height the memo's text wants at the memo's width: every line, its
// margins and the frame. Measured on a copy, so that a memo not yet shown
// (whose own layout waits for its first resize) answers as well.
int ContentHeight(QWidget* control)
{
    auto* edit = qobject_cast<QTextEdit*>(control);
    if (!edit)
        return control->height();
    const int frame = 2 * edit->frameWidth();
    const bool scrolling = edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    const int scrollBar = scrolling ? edit->verticalScrollBar()->sizeHint().width() : 0;
    const std::unique_ptr<QTextDocument> copy(edit->document()->clone());
    copy->setTextWidth(std::max(1, edit->width() - frame - scrollBar));
    return static_cast<int>(std::ceil(copy->size().height())) + frame;
}

// The memo's text laid out at a width and a font, as high as the memo must be
// to show it whole without a scroll bar.
int ContentHeightAt(const QTextEdit* edit, const QFont& font, int width)
{
    const int frame = 2 * edit->frameWidth();
    const std::unique_ptr<QTextDocument> copy(edit->document()->clone());
    copy->setDefaultFont(font);
    copy->setTextWidth(std::max(1, width - frame));
    return static_cast<int>(std::ceil(copy->size().height())) + frame;
}

// The font a read-only memo shows its text in when it has room: the one the
// settings gave it, not one made smaller for a small window.
QFont WantedFontOf(const TBoxRecord& box, const QTextEdit* edit)
{
    return box.FontShrunk && edit->font() == box.ShrunkFont ? box.WantedFont : edit->font();
}

// The smallest a card's text is made to fit a small window: still easy to
// read. A font already smaller stays as it is.
QFont FloorFont(QFont font)
{
    constexpr qreal kFloorPoints = 9;
    constexpr int kFloorPixels = 12;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::min(font.pointSizeF(), kFloorPoints));
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::min(font.pixelSize(), kFloorPixels));
    return font;
}

// The speaker pictures are bitmaps without alpha; their white is see-through.
QPixmap SpeakerPixmap(bool speakable)
{
    QImage image = LoadSkinPicture(BoxGeometry::SpeakerFile(speakable));
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
    return pixmap;
}

} // namespace

TBoxVocabulary::TBoxVocabulary(const QString& name) : name_(name), connections_(std::make_unique<QObject>())
{
    hooks_.KeyboardCode = [](int) { return UiTexts::BoxNoKeyboard; };
    hooks_.HasLanguageId = [](int) { return false; };
}

TBoxVocabulary::~TBoxVocabulary() = default;

TBoxRecord* TBoxVocabulary::FindBox(QWidget* control)
{
    for (auto& b : boxes_)
        if (b.Control == control)
            return &b;
    return nullptr;
}

const TBoxRecord* TBoxVocabulary::Find(QWidget* control) const
{
    for (const auto& b : boxes_)
        if (b.Control == control)
            return &b;
    return nullptr;
}

bool TBoxVocabulary::HasBox(QWidget* control) const { return Find(control) != nullptr; }

void TBoxVocabulary::AddMemoBox(QWidget* control, quint8 side)
{
    if (!control || !control->parentWidget())
        return;
    TBoxRecord box;
    box.Control = control;
    box.Side = side;
    box.Plain = 0;
    box.FrameStyle = 2;
    auto* container = new QWidget(control->parentWidget());
    container->setObjectName(QStringLiteral("TAForm"));
    container->hide();
    box.Container = container;
    box.FrameImage = new QLabel(container);
    box.FrameImage->setObjectName(QStringLiteral("frameImage"));
    box.FrameImage->show();
    box.Speaker = new QLabel(container);
    box.Speaker->setProperty("speaker", true);
    box.Speaker->show();
    box.SecondImage = new QLabel(container);
    box.SecondImage->setAttribute(Qt::WA_TranslucentBackground);
    box.LanguageCaption = HeaderLabel(container, UiTexts::BoxLanguage);
    box.LanguageName = HeaderLabel(container, UiTexts::BoxNoLanguage);
    box.KeyboardCaption = HeaderLabel(container, UiTexts::BoxKeyboard);
    box.KeyboardCode = HeaderLabel(container, UiTexts::BoxNoKeyboard);
    box.SideCaption = HeaderLabel(container, side == 0 ? UiTexts::BoxQuestion : UiTexts::BoxAnswer);
    box.SideCaption->setAlignment(Qt::AlignCenter);
    box.SideCaption->resize(kSideCaptionWidth, kSideCaptionHeight);
    auto* clicks = new HeaderClicks(container, this, side);
    for (QLabel* l : {box.Speaker, box.LanguageCaption, box.LanguageName, box.KeyboardCaption, box.KeyboardCode})
        l->installEventFilter(clicks);
    box.Speaker->setProperty("speechMenu", QVariant::fromValue(side == 0 ? hooks_.QuestionMenu : hooks_.AnswerMenu));
    box.Speaker->setPixmap(SpeakerPixmap(false));
    box.Speaker->adjustSize();
    control->setParent(container);
    control->show();
    // The memo follows its text: a text that grows or shrinks refits the memo.
    if (auto* edit = qobject_cast<QTextEdit*>(control)) {
        QObject::connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                         connections_.get(), [this, edit] {
                             // A fit changes the memo, which may lay its text out again.
                             if (refitting_)
                                 return;
                             refitting_ = true;
                             // A card's new text may change how the two boxes share the form.
                             const TBoxRecord* own = FindBox(edit);
                             if (own && own->Active && edit->isReadOnly())
                                 LayOutMemoBoxes();
                             else
                                 FitMemoHeight(edit, -1);
                             refitting_ = false;
                         });
    }
    boxes_.append(box);
}

void TBoxVocabulary::AddPlainBox(QWidget* control, int left, int right, int top, int bottom, int frameStyle)
{
    if (!control || !control->parentWidget())
        return;
    TBoxRecord box;
    box.Control = control;
    box.Plain = 1;
    box.FrameStyle = frameStyle;
    box.Left = left;
    box.Right = right;
    box.Top = top;
    box.Bottom = bottom;
    auto* container = new QWidget(control->parentWidget());
    container->setObjectName(QStringLiteral("PlainBox"));
    container->hide();
    box.Container = container;
    box.FrameImage = new QLabel(container);
    box.FrameImage->setObjectName(QStringLiteral("frameImage"));
    box.FrameImage->show();
    control->setParent(container);
    control->show();
    if (frameStyle == 5) {
        if (hooks_.DownloadImage)
            hooks_.DownloadImage->setParent(container);
        if (QLabel* caption = hooks_.DownloadLabel) {
            caption->setParent(container);
            caption->setAttribute(Qt::WA_TranslucentBackground);
        }
    }
    boxes_.append(box);
}

void TBoxVocabulary::Activate(QWidget* control)
{
    for (auto& b : boxes_)
        if (b.Control == control)
            b.Active = 1;
}

void TBoxVocabulary::DeactivateAll()
{
    for (auto& b : boxes_)
        b.Active = 0;
}

void TBoxVocabulary::ShowBoxes()
{
    for (auto& b : boxes_) {
        b.Container->setVisible(b.Active != 0);
        b.Control->setVisible(b.Active != 0);
        if (b.Active)
            b.Container->raise();
    }
}

void TBoxVocabulary::LayOutPlainBoxes()
{
    for (auto& b : boxes_) {
        if (!b.Plain)
            continue;
        QWidget* parent = b.Container->parentWidget();
        if (!parent)
            continue;
        const QSize p = parent->contentsRect().size();
        const BoxGeometry::Box c = BoxGeometry::PlainContainer(p.width(), p.height(), b.Left, b.Right, b.Top, b.Bottom);
        b.Container->setGeometry(c.Left, c.Top, c.Width, c.Height);
        const BoxGeometry::Box inner = BoxGeometry::PlainControl(b.FrameStyle, c.Width, c.Height);
        b.Control->setGeometry(inner.Left, inner.Top, inner.Width, inner.Height);
        if (b.FrameStyle == 5) {
            if (hooks_.DownloadImage)
                hooks_.DownloadImage->hide();
            if (QLabel* caption = hooks_.DownloadLabel) {
                const QFontMetrics fm(caption->font());
                const QString text =
                    BoxGeometry::DownloadCaption(c.Width, [&](const QString& t) { return fm.horizontalAdvance(t); });
                caption->setVisible(!text.isEmpty());
                caption->setText(text);
                caption->adjustSize();
                caption->move((c.Width - caption->width()) / 2, c.Height - 26);
                caption->raise();
            }
        }
        if (c.Width > 10)
            DrawFrame(b.FrameStyle, b.Container, b.FrameImage);
    }
}

void TBoxVocabulary::PlaceMemoHeader(TBoxRecord& b)
{
    const int width = b.Container->width();
    // The language at the left, the side in the middle, the keyboard at the
    // right; a narrow box gives up the keyboard first, then the word
    // "Language:", so that no text covers another.
    const int left = width >= 420 ? 100 : 40;
    const int top = ShortBox(b) ? 2 : 4;
    b.LanguageCaption->adjustSize();
    b.LanguageName->adjustSize();
    b.KeyboardCode->adjustSize();
    b.KeyboardCaption->adjustSize();
    const int sideWidth =
        std::max(kSideCaptionWidth, b.SideCaption->fontMetrics().horizontalAdvance(b.SideCaption->text()) + 4);
    const auto place = [&](bool withCaption) {
        b.LanguageCaption->setVisible(withCaption);
        b.LanguageCaption->move(left, top);
        b.LanguageName->move(withCaption ? left + b.LanguageCaption->width() : left, top);
        const int languageEnd = b.LanguageName->geometry().right() + 8;
        return std::max((width - sideWidth) / 2, languageEnd);
    };
    int side = place(true);
    if (side + sideWidth > width - 4)
        side = place(false);
    b.SideCaption->setGeometry(side, top, sideWidth, kSideCaptionHeight);
    b.KeyboardCode->move(width - b.KeyboardCode->width() - 20, top);
    b.KeyboardCaption->move(b.KeyboardCode->x() - b.KeyboardCaption->width(), top);
    const bool keyboard = b.KeyboardCaption->x() >= side + sideWidth + 8;
    b.KeyboardCaption->setVisible(keyboard);
    b.KeyboardCode->setVisible(keyboard);
    b.Speaker->move(15, b.Container->height() / 2 - 4);
    for (QLabel* l : {b.LanguageCaption, b.LanguageName, b.KeyboardCaption, b.KeyboardCode, b.SideCaption, b.Speaker})
        l->raise();
}

int TBoxVocabulary::SharedQuestionHeight(QSize parent)
{
    // Only a card shown to be read, question and answer both up: the boxes
    // give their height where the text needs it instead of halving it.
    TBoxRecord* q = nullptr;
    TBoxRecord* a = nullptr;
    for (auto& b : boxes_)
        if (!b.Plain && b.Active)
            (b.Side == 0 ? q : a) = &b;
    if (!q || !a || q->Container->parentWidget() != a->Container->parentWidget())
        return -1;
    auto* question = qobject_cast<QTextEdit*>(q->Control);
    auto* answer = qobject_cast<QTextEdit*>(a->Control);
    if (!question || !answer || !question->isReadOnly() || !answer->isReadOnly())
        return -1;
    const BoxGeometry::Box half = BoxGeometry::MemoContainer(0, parent.width(), parent.height());
    const bool tight = BoxGeometry::ShortParent(parent.height());
    const int overhead = (q->Container->height() - q->Container->contentsRect().height())
        + BoxGeometry::HeaderHeight(tight) + (tight ? kShortFoot : kFoot);
    const int width = parent.width() - kMemoLeft - kMemoRight;
    const int needQ = ContentHeightAt(question, WantedFontOf(*q, question), width);
    const int needA = ContentHeightAt(answer, WantedFontOf(*a, answer), width);
    if (std::max(needQ, needA) + overhead <= half.Height)
        return -1; // halves hold both
    const int gap = BoxGeometry::MemoContainer(1, parent.width(), parent.height()).Top - half.Height;
    const int room = parent.height() - gap - 2 * overhead;
    const int floorQ = ContentHeightAt(question, FloorFont(WantedFontOf(*q, question)), width);
    const int floorA = ContentHeightAt(answer, FloorFont(WantedFontOf(*a, answer)), width);
    return BoxGeometry::QuestionRoom(room, needQ, needA, floorQ, floorA) + overhead;
}

void TBoxVocabulary::LayOutMemoBoxes()
{
    int questionHeight = -1;
    for (auto& b : boxes_)
        if (!b.Plain && b.Active && b.Container->parentWidget()) {
            questionHeight = SharedQuestionHeight(b.Container->parentWidget()->contentsRect().size());
            break;
        }
    for (auto& b : boxes_) {
        if (b.Plain)
            continue;
        QWidget* parent = b.Container->parentWidget();
        if (!parent)
            continue;
        const QSize p = parent->contentsRect().size();
        const BoxGeometry::Box c =
            BoxGeometry::MemoContainer(b.Side, p.width(), p.height(), b.Active ? questionHeight : -1);
        const QSize drawn = b.FrameImage ? b.FrameImage->size() : QSize();
        b.Container->setGeometry(c.Left, c.Top, c.Width, c.Height);
        b.Control->setGeometry(kMemoLeft, b.Control->y(), c.Width - kMemoLeft - kMemoRight, b.Control->height());
        FitMemoHeight(b.Control, -1);
        // A new card's text lays the boxes out again: a frame is drawn anew
        // only when its box changed size.
        if (!b.FrameImage || b.FrameImage->pixmap().isNull() || drawn != b.Container->size())
            DrawFrame(2, b.Container, b.FrameImage);
        PlaceMemoHeader(b);
    }
}

void TBoxVocabulary::CollapseMemo(QWidget* control)
{
    // Down to one pixel and no height asked: the next fit gives the memo its
    // own text's height, centred, whatever another screen left it with.
    TBoxRecord* b = FindBox(control);
    if (!b || b->Plain)
        return;
    b->MemoHeight = -1;
    control->setGeometry(control->x(), control->y(), control->width(), 1);
}

void TBoxVocabulary::FitMemoFont(TBoxRecord& box, QTextEdit* edit)
{
    // A card shown to be read shows its whole text: in a small window a long
    // text gets a smaller font, down to a floor that is still easy to read,
    // before the box has to scroll.
    if (!box.FontShrunk || edit->font() != box.ShrunkFont)
        box.WantedFont = edit->font(); // the settings set a font since
    // The tries lay out copies of the text; the memo gets the font found. A
    // memo the user types into scrolls through a longer text as any editor
    // does, but shows a whole line of it.
    const auto need = [edit](const QFont& font) {
        if (edit->isReadOnly())
            return ContentHeightAt(edit, font, edit->width());
        return QFontMetrics(font).lineSpacing() + int(std::ceil(2 * edit->document()->documentMargin()))
            + 2 * edit->frameWidth();
    };
    QFont font = box.WantedFont;
    const int room = BoxGeometry::MemoRoom(box.Container->contentsRect().height(), ShortBox(box));
    const QFont floor = FloorFont(font);
    while (need(font) > room && font != floor) {
        if (font.pointSizeF() > 0)
            font.setPointSizeF(std::max(floor.pointSizeF(), font.pointSizeF() - 1));
        else
            font.setPixelSize(std::max(floor.pixelSize(), font.pixelSize() - 1));
    }
    if (edit->font() != font) {
        // Its new layout must not start a fit of its own.
        const bool wasRefitting = refitting_;
        refitting_ = true;
        edit->setFont(font);
        refitting_ = wasRefitting;
    }
    // As the memo holds it (resolved against its parent), so that the next fit
    // knows its own font from one the settings set since.
    box.ShrunkFont = edit->font();
    box.FontShrunk = font != box.WantedFont;
}

void TBoxVocabulary::FitMemoHeight(QWidget* control, int height)
{
    TBoxRecord* b = FindBox(control);
    if (!b || b->Plain)
        return;
    // The wanted height is the one last asked for, else the text's own: never
    // the height an earlier, smaller box left the memo with.
    if (height == -1 && b->MemoHeight < 0)
        if (auto* edit = qobject_cast<QTextEdit*>(control))
            FitMemoFont(*b, edit);
    if (height == -1)
        height = b->MemoHeight >= 0 ? b->MemoHeight : ContentHeight(control);
    else
        b->MemoHeight = height;
    const BoxGeometry::MemoFit fit = BoxGeometry::FitMemo(b->Container->contentsRect().height(), height, ShortBox(*b));
    const int shown = std::max(fit.Height, 0);
    control->setGeometry(control->x(), fit.Top, control->width(), shown);
    auto* area = qobject_cast<QAbstractScrollArea*>(control);
    if (!area)
        return;
    bool scroll = fit.ScrollBar;
    if (scroll && control == hooks_.WrittenAnswer && hooks_.Screen && hooks_.SubMode
        && hooks_.Screen() == TEditorScreen::WrittenDrill && hooks_.SubMode() == TTestStep::Question)
        scroll = false;
    area->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TBoxVocabulary::SetSideLanguage(int language, const QString& languageName, quint8 side)
{
    const bool speakable = BoxGeometry::Speakable(language, hooks_.HasLanguageId);
    const TEditorScreen screen = hooks_.Screen ? hooks_.Screen() : TEditorScreen::DatabaseList;
    const bool exchanged = (screen == TEditorScreen::SelfGradedDrill || screen == TEditorScreen::WrittenDrill)
        && hooks_.SidesExchanged && hooks_.SidesExchanged();
    for (auto& b : boxes_) {
        if (b.Plain || b.Side != side)
            continue;
        b.Control->setProperty("tag", language);
        b.LanguageName->setText(languageName);
        b.KeyboardCode->setText(hooks_.KeyboardCode ? hooks_.KeyboardCode(language) : UiTexts::BoxNoKeyboard);
        b.SpeakerEnabled = speakable;
        b.Speaker->setPixmap(SpeakerPixmap(speakable));
        b.Speaker->adjustSize();
        b.Speaker->setProperty("speakable", speakable);
        b.Speaker->setProperty("tag", language);
        QMenu* menu = nullptr;
        if (speakable) {
            const bool answerMenu = (side == 1) != exchanged;
            menu = answerMenu ? hooks_.AnswerMenu : hooks_.QuestionMenu;
        }
        b.Speaker->setProperty("speechMenu", QVariant::fromValue(menu));
        PlaceMemoHeader(b);
    }
}
