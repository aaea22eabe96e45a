#pragma once

#include "common/Hooks.h"

#include "app/editor/Screens.h"
#include "app/session/EditorScreen.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QLabel;
class QSplitter;
class QTimer;

// The house colours of the skin, 0x00BBGGRR.
constexpr std::int32_t kWorkAreaColour = 0x4B4A50; // behind boxes and bars
constexpr std::int32_t kFormColour = 0xFFFFFF;     // slide and box forms
constexpr std::int32_t kSkinBackground = 0xF4ECEC; // the light panels the work form stands on

// Where and how a registered control is placed on its host. Filled field by
// field by the code that registers the control.
struct tumisteni {
    qint32 LeftMargin = 0;
    qint32 LeftPercent = 0;
    qint32 TopMargin = 0;
    qint32 TopPercent = 0;
    qint32 Kind = 1; // 1 box, 2 position only, 100 box with notch, 201 centred box
    qint32 WidthPercent = 0;
    qint32 HeightPercent = 0;
    quint8 Reserved = 0;
    qint32 RightMargin = 0;
    qint32 BottomMargin = 0;
    qint32 Reserved2 = 0;
    qint32 Reserved3 = 0;
    qint32 FixedHeight = 0;  // below 1: the height percent counts
    qint32 BottomAnchor = 0; // 1 or more: top = client height - this
    qint32 TopShift = 0;     // added to the top, taken from the height
    QString Caption;

    // A descriptor from its figures in the order the registration tables list them.
    static tumisteni Make(qint32 lm, qint32 lp, qint32 tm, qint32 tp, qint32 kind, qint32 wp, qint32 hp, qint32 rm,
                          qint32 bm, qint32 fixed = 0, qint32 anchor = 0, qint32 shift = 0, const QString& caption = {})
    {
        tumisteni p;
        p.LeftMargin = lm;
        p.LeftPercent = lp;
        p.TopMargin = tm;
        p.TopPercent = tp;
        p.Kind = kind;
        p.WidthPercent = wp;
        p.HeightPercent = hp;
        p.RightMargin = rm;
        p.BottomMargin = bm;
        p.FixedHeight = fixed;
        p.BottomAnchor = anchor;
        p.TopShift = shift;
        p.Caption = caption;
        return p;
    }
};

enum PlacementKind : qint32 { KindBox = 1, KindPosition = 2, KindNotched = 100, KindCentred = 201 };

// Centring data of one registered control (kind 201): the box the layout worked
// out and the rectangle whose height is the height of what the control shows.
class tUmisteniPriCenter {
public:
    explicit tUmisteniPriCenter(const QString& name) : Name(name) {}
    QString Name;
    qint32 Height = 0;
    qint32 Top = 0;
    QRect Rect; // only its height (bottom - top) is read
};

struct tVlastnostiKomponent {
    quint8 Visible = 0;
    quint8 Enabled = 0;
    QWidget* Control = nullptr;
    quint8 Mark = 0;
    tumisteni Placement;
    QLabel* CaptionLabel = nullptr;
    QLabel* HeaderImage = nullptr;
    QWidget* HeaderForm = nullptr;
    std::shared_ptr<tUmisteniPriCenter> Centre;
    quint8 Created = 0;
};

// Margins and sizes of the slides; large while the main window is maximised.
struct PaintMetrics {
    qint32 Top, Bottom, Left, Right, Gap, Collapsed, Unused1, Unused2, Unused3;
};
extern const PaintMetrics kLargeMetrics;
extern const PaintMetrics kSmallMetrics;
// A small window (below 700 x 600, down to the least 530 x 400) keeps its
// room for what the slides show: thin margins, short gaps.
extern const PaintMetrics kCompactMetrics;
constexpr int kCompactBelowWidth = 700;
constexpr int kCompactBelowHeight = 600;

// The geometry of the skin, worked out without any widget so that it can be
// checked on its own; the engine below only applies what these return.
namespace PaintGeometry {

struct Box {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const Box&) const = default;
};

// One registered control on a host client area of W x H.
Box PlaceItem(const tumisteni& p, int W, int H);

// Kind 201: the final top and height of a centred control, given the box the
// layout worked out, the control's current top and height and the height of
// what it shows.
Box CentredBox(const Box& placed, int currentTop, int currentHeight, int contentHeight);

// Kind 100: the control's whole rectangle less a 250 x 34 notch at its top right.
QRegion NotchedRegion(int width, int height);

// A frame picture stretched by dx columns and dy rows: the row at rowSplit and the
// column at columnSplit are repeated, everything else keeps its shape.
QImage Stretch(const QImage& source, int dx, int dy, int rowSplit, int columnSplit);

// A frame picture brought to `size`: a smaller target drops rows (columns) after
// the split, and half from each end when even the part before the split is too
// long, so that the far edges stay; a larger one is stretched as above.
QImage FitFrame(const QImage& source, QSize size, int rowSplit, int columnSplit);

struct FrameChoice {
    QString File; // under the working folder
    int RowSplit = 0;
    int ColumnSplit = 0;
    bool OverBackground = false; // style 1: drawn over the background picture
};
// The frame of a style (1-5) for a form whose client area is `clientHeight` high.
FrameChoice FrameFor(int style, int clientHeight);

// The whole picture of a frame of `size`: the background (the background picture
// cut for style 1, else the work-area colour), the stretched frame over it, or a
// plain frame when the picture could not be read.
QImage ComposeFrame(int style, QSize size, const QImage& frame, const QImage& backgroundCut);

// The slides: full size, and the three open-database slides with slide k expanded.
QRect FullSlide(QSize client, const PaintMetrics& m, bool parked);
QVector<QRect> OpenDatabaseSlides(QSize client, const PaintMetrics& m, int expanded, bool parked);

// The study slide's right column: Start, the count of the selected cards and
// "flashcards selected" under it. A slide too short for the three one above
// the other puts the count beside Start and the caption under it, so that
// neither lies over the button.
struct StudyColumn {
    QRect Start, Count, Caption;
    bool CaptionUnderStart = false; // the short slide's arrangement
};
StudyColumn StudyStartColumn(QSize slide, QSize start, int countHeight, QSize caption);

// Start board inside the database-list slide of `slide` size.
QRect StartBoardWorkForm(QSize slide, bool compact = false);
QVector<QRect> StartBoardButtons(QSize slide, int buttonWidth, bool compact = false);

// Learning slide: the work form and the bottom bar of height `barHeight`.
QRect LearningWorkForm(QSize slide, bool compact = false);
QRect LearningBar(QSize slide, int barHeight, bool compact = false);
// The card-list panel inside the management slide.
QRect CardListPanel(QSize slide, bool compact = false);

// The texts on the grade buttons: interval of the next repetition, with the
// leading words when the main window is wide enough.
QString DayText(int days);
QString GradeCaption(int button, int intervalDays, int mainWindowWidth);

// Pictures of the start buttons and navigation icons.
QString StartButtonFile(int button, int state);
// The part of a picture drawn at least half opaque: a round button's face.
QRect OpaqueBounds(const QImage& picture);
// The caption lines of a round button: the font brought down from `font` (to
// 6 points at least) until every line's ink lies inside the circle `face`,
// clear of its outline, and where each line's baseline starts so that the
// lines stand centred on the face.
QFont FitCaptionInCircle(QFont font, const QStringList& lines, const QRect& face);
QVector<QPoint> CaptionInCircle(const QFont& font, const QStringList& lines, const QRect& face);
QString NavigationIconFile(int icon, int state, int layoutMode, bool backDisabled, bool fourthBlank);

} // namespace PaintGeometry

// The text under the start board: "<n> flashcard(s)\rplanned in Daily training ...".
QString DueCountText(int count);
// The due count and its count word alone ("3 flashcards").
QString DueCountPhrase(int count);

// The controls of the forms docked around the work form that the layout modes
// move, show and hide. Whoever creates those forms fills what exists; the modes
// skip what is missing. The work form's own controls are its screens, which the
// engine is made over.
struct TPaintControls {
    QWidget* Central = nullptr;  // parent of the slides and the background
    QWidget* WorkForm = nullptr; // the work form itself
    // start board
    QWidget* DueCountLabel = nullptr; // shows DueCountText
    QLabel* SearchLink = nullptr;     // StahujDatabZWebu, beside the feedback link
    // open database
    QLabel* LZ_DenniProcviceni = nullptr;
    QLabel* LZ_Uceni = nullptr;
    QLabel* LZ_SpravaDatabaze = nullptr;
    QLabel* LabelVybranychSlovicek = nullptr;
    QWidget* PocetVybranychSlovicek = nullptr;
    QWidget* StudyPanel = nullptr;  // the work form's ZalozkaUceni_hlavniKomponenty
    QWidget* StudyPanel1 = nullptr; // its Panel1 (holds TreeView1)
    QWidget* StudyPanel2 = nullptr; // its Panel2
    QWidget* TreeView1 = nullptr;
    QWidget* SidePanel = nullptr;   // the side-panel form's ZalozkaUceni_hlavniKomponenty
    QSplitter* Splitter1 = nullptr; // between its Panel1 (tree) and Panel2 (work form)
    QWidget* SidePanel1 = nullptr;
    QWidget* SidePanel2 = nullptr;
    QWidget* Tree_View1 = nullptr;
    QWidget* DownloadImage = nullptr; // Image2, moved into the tree's box
    QLabel* DownloadLabel = nullptr;  // Label4, the "Download more" link
    QWidget* CardEditForm = nullptr;
    QWidget* PictureHint = nullptr;
    // learning and card list
    QWidget* ZbyvaSlovicek = nullptr;
    QWidget* LearningBar = nullptr;
    QWidget* EditBar = nullptr;
    QWidget* EditStatusBar = nullptr; // the work form's status bar: the edited card's figures
    QWidget* WorkPanel2 = nullptr;    // the work form's Panel2 (card-edit host)
    // main window and navigation
    QAction* CardListMenu = nullptr;
    QTimer* DropProbeTimer = nullptr;
    QLabel* NavIcons[4] = {nullptr, nullptr, nullptr, nullptr};

    // Answers of the forms around the engine.
    mq::Hook<TEditorScreen()> Screen{"TPaintControls.Screen"}; // TFEditor.Screen
    mq::Hook<int()> DueCount{"TPaintControls.DueCount"};       // cards due today
    mq::Hook<int()> MainWindowWidth{"TPaintControls.MainWindowWidth"};
    mq::Hook<bool()> AdvertisementRunning{"TPaintControls.AdvertisementRunning"};
    mq::Hook<void(TEditorScreen, TTestStep)> NastavVzhled{"TPaintControls.NastavVzhled"}; // screen switch
    mq::Hook<void(int, int)> LearningBarActualize{"TPaintControls.LearningBarActualize"}; // mode, focus
    mq::Hook<void(int)> EditBarActualize{"TPaintControls.EditBarActualize"};              // mode
    mq::Hook<void()> NastaveniSloupcuListView{"TPaintControls.NastaveniSloupcuListView"};
};

// One slide form.
struct TZalozky {
    QWidget* Form = nullptr;
};

struct TScreen {
    QVector<TZalozky> Slides;
    QVector<QLabel*> Images;
};

// Places the work form's controls for each screen and paints the skin.
class TPaint {
public:
    explicit TPaint(const TEditorScreens& screens, const QString& prefix = QString());
    ~TPaint();
    TPaint(const TPaint&) = delete;
    TPaint& operator=(const TPaint&) = delete;

    // Registration
    void ResetRegistration();
    void SetHost(QWidget* host);
    QWidget* Host() const { return host_; }
    void Register(QWidget* control, quint8 visible, const tumisteni& placement, qint32 mark, quint8 enabled);
    void RegisterForm(QWidget* form, QWidget* parent, QLabel* captionLabel, const tumisteni& placement);
    void SetItemState(QWidget* control, quint8 visible, qint32 mark, quint8 enabled);
    // Returns false for a control that was never registered.
    bool CentrePlacement(QWidget* control, int& top, bool readOnly, const QRect& rect, int& height);
    int RegisteredCount() const { return registeredCount_; }
    const tVlastnostiKomponent* Registered(QWidget* control) const;
    const tVlastnostiKomponent& FormItem() const { return formItem_; }

    // A pass of the layout: begin, screen items, the remaining items, apply.
    void BeginLayout();
    void AddItem(QWidget* control, quint8 visible, quint8 enabled);
    void AddRemainingItems();
    void ApplyLayout();
    bool LayoutApplied() const { return layoutApplied_ != 0; }
    int LayoutCount() const { return layoutCount_; }
    void SetBoardCaption(const QString& text);

    // Slides and layout modes
    TPaintControls& Controls() { return controls_; }
    void SetupSlides();
    // Large while maximised; compact in a small window; small otherwise.
    void SetMetrics(bool large, QSize window = QSize());
    bool Compact() const { return metrics_ == &kCompactMetrics; }
    const PaintMetrics& Metrics() const { return *metrics_; }
    void SetParked(bool parked);
    bool Parked() const { return parked_ != 0; }
    void HideAllSlides();
    void LayoutStartBoard();
    void LayoutOpenDatabase(int expandedSlide, int argument = 0);
    void ExpandSlide(int k, int argument = 0);
    void LayoutLearning(bool answerShown, bool written);
    void LayoutCardList(bool syncReview);
    void LayoutCardEdit(int editKind, int visibility);
    // Re-applies the current mode after the host was resized.
    void Relayout();
    // The central host is going: every control standing in a slide returns to
    // the work form, the work form itself leaves the host, the slides are forgotten.
    void ReleaseSlides();
    qint32 LayoutMode = 0;
    const TScreen& SlideSet(int set) const { return sets_[set]; } // 0 list, 1 open database, 2 learning

    // Skin
    void DrawFrame(int style, QWidget* form, QLabel* image);
    void PaintNavigationIcons(int stateIndex, int iconIndex, bool backDisabled, bool fourthBlank);
    void ReviveBackArrow();
    void PaintStartButton(int button, int state);
    // The first-use blink's look of a start button: its face filled from
    // `fill` down to `fill1`, its caption in `font`.
    struct StartHighlight {
        QColor Fill, Fill1, Font;
    };
    void PaintStartButtonHighlighted(int button, const StartHighlight& look);
    void PaintStartButtons();
    // The open database's board tells the cards due today again: its Daily
    // training caption, the count beside it and its Start.
    void ShowDueCount();
    void SetGradeIntervals(int interval1, int interval2);
    void DrawButtonCaptions();
    QImage GradeGlyph(int button) const { return glyphs_[button - 1]; }
    QString GradeCaptionShown(int button) const { return gradeCaptions_[button - 1]; }

private:
    void PlaceDueCountLine(const QWidget* dailySlide);
    bool backDrawnDead_ = false; // the navigation bar's back arrow as last drawn
    // A short study slide has no room beside Start for the busy notice: it
    // takes the place of "flashcards selected", whose count it hides anyway.
    bool busyOverCaption_ = false;
    QPointer<QObject> busyWatch_; // goes with the engine or with the notice
    void FollowBusyNotice();
    void ApplyItem(const tVlastnostiKomponent& item);
    void DrawStartButton(int button, int state, const StartHighlight* highlight);
    // A start button's caption lines (1 and 2: "Start").
    static QStringList StartCaption(int button);
    QImage BackgroundCut(QWidget* form, QSize size) const;
    QImage BackgroundUnder(QWidget* widget) const;
    void ShowSlideSet(int set, bool show);
    void PlaceSlide(int set, int index, const QRect& rect);
    void SizeCardListSlide();
    void SizeCardEdit();
    void PlaceCopyButtons(int barRoom);
    void ClosePictureHint();
    void Boxes(const QVector<QWidget*>& controls);
    // Keeps `height` pixels at the foot of the work form free of boxes.
    void ReserveBarRoom(int height);

    quint8 layoutApplied_ = 0;
    QPointer<QWidget> host_;
    qint32 registeredCount_ = 1;
    qint32 layoutCount_ = 1;
    QVector<tVlastnostiKomponent> layout_;
    QVector<tVlastnostiKomponent> registry_;
    tVlastnostiKomponent formItem_;
    QLabel* background_ = nullptr;
    // The ground's picture, decoded once: the host takes more than one size
    // while the program starts, and the ground is drawn again for each.
    QImage backgroundPicture_;
    QString prefix_;
    quint8 parked_ = 0;
    TScreen sets_[3];
    qint32 selectedSlide_ = 2;
    qint32 selectedArgument_ = 0;
    qint32 cardEditVisibility_ = 0;
    qint32 cardEditKind_ = 1;
    bool syncReview_ = false;
    bool answerShown_ = false;
    bool written_ = false;
    const PaintMetrics* metrics_;
    TPaintControls controls_;
    const TEditorScreens& screens_;
    int intervals_[2] = {0, 0};
    QImage glyphs_[3];
    QString gradeCaptions_[3];
};

// Reads a skin picture under the working folder; a null image when it is missing
// or unreadable.
QImage LoadSkinPicture(const QString& relative);

// Paints a frame of `style` behind `form` into its client-aligned `image`; style 1
// lays it over `background`, the cut of the background picture under the form.
void DrawFrame(int style, QWidget* form, QLabel* image, const QImage& background = QImage());

// Moves `child` into `parent` so that it fills the parent's client area and
// follows its size.
void DockClient(QWidget* child, QWidget* parent);
// Moves `child` into `parent` at `rect` (custom alignment).
void PlaceIn(QWidget* child, QWidget* parent, const QRect& rect);
