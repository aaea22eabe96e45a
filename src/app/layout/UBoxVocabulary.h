#pragma once

#include "common/Hooks.h"

#include "app/session/EditorScreen.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTextEdit;

// One framed box around a control of the work form.
struct TBoxRecord {
    QWidget* Control = nullptr;
    quint8 Active = 0;
    QWidget* Container = nullptr;
    QLabel* FrameImage = nullptr;
    quint8 Side = 0; // memo boxes: 0 question, 1 answer
    qint32 MemoHeight = -1;
    quint8 Plain = 0;
    qint32 FrameStyle = 0;
    qint32 Left = 0, Right = 0, Top = 0, Bottom = 0;
    QLabel* Speaker = nullptr;
    QLabel* SecondImage = nullptr;
    QLabel* LanguageCaption = nullptr;
    QLabel* LanguageName = nullptr;
    QLabel* KeyboardCaption = nullptr;
    QLabel* KeyboardCode = nullptr;
    QLabel* SideCaption = nullptr;
    bool SpeakerEnabled = false;
    // A read-only memo's font as the settings gave it, and the smaller one it
    // was last given to show a long text whole.
    QFont WantedFont;
    QFont ShrunkFont;
    bool FontShrunk = false;
};

// The geometry of the boxes, worked out without widgets.
namespace BoxGeometry {

struct Box {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const Box&) const = default;
};

// The container of a memo box in its parent of parentWidth x parentHeight.
// The question box takes questionHeight when it is given (>= 0), the answer
// box the rest below the gap; else they share the parent equally.
Box MemoContainer(int side, int parentWidth, int parentHeight, int questionHeight = -1);
// How much of the room two read-only memos share goes to the question: each
// keeps its need when both fit; else, where their texts in smaller fonts fit,
// each gives up its share of what its smaller font spares; else they share in
// proportion to their needs, neither below the height of its text in the
// smallest font.
int QuestionRoom(int room, int needQuestion, int needAnswer, int floorQuestion, int floorAnswer);

struct MemoFit {
    int Top = 0;
    int Height = 0;
    bool ScrollBar = false;
};
// The memo inside a container whose client area is containerHeight high; a memo
// that does not fit starts below the header with a scroll bar.
MemoFit FitMemo(int containerHeight, int memoHeight, bool shortParent = false);
// The height a memo may take in a container whose client area is containerHeight high.
int MemoRoom(int containerHeight, bool shortParent = false);
// A parent below this height gets tight boxes: a small gap, a low header.
bool ShortParent(int parentHeight);
int HeaderHeight(bool shortParent);

// A plain box: its container in the parent, and the control in the container.
Box PlainContainer(int parentWidth, int parentHeight, int left, int right, int top, int bottom);
Box PlainControl(int style, int containerWidth, int containerHeight);

// The "Download more" caption of the tree box, shortened until it fits in
// `boxWidth`; empty when nothing fits.
QString DownloadCaption(int boxWidth, const std::function<int(const QString&)>& textWidth);

// A language is speakable when the speech component knows its language
// identifier, whether or not a voice for it is installed (a click on the
// speaker then offers one); the speaker picture follows.
bool Speakable(int language, const std::function<bool(int)>& hasLanguageId);
QString SpeakerFile(bool speakable);

} // namespace BoxGeometry

// Builds and lays out the framed boxes of the work form: memo boxes with their
// header (side, language, keyboard, speaker) and plain boxes around lists and trees.
class TBoxVocabulary {
public:
    explicit TBoxVocabulary(const QString& name = QString());
    ~TBoxVocabulary();
    TBoxVocabulary(const TBoxVocabulary&) = delete;
    TBoxVocabulary& operator=(const TBoxVocabulary&) = delete;

    void SetHost(QWidget* host) { host_ = host; }
    QWidget* Host() const { return host_; }

    void AddMemoBox(QWidget* control, quint8 side);
    void AddPlainBox(QWidget* control, int left, int right, int top, int bottom, int frameStyle);
    bool HasBox(QWidget* control) const;
    void Activate(QWidget* control);
    void DeactivateAll();
    void ShowBoxes();
    void LayOutPlainBoxes();
    void LayOutMemoBoxes();
    void FitMemoHeight(QWidget* control, int height);
    void CollapseMemo(QWidget* control);
    void FitMemoFont(TBoxRecord& box, QTextEdit* edit);
    int SharedQuestionHeight(QSize parent);
    void SetSideLanguage(int language, const QString& languageName, quint8 side);

    const QVector<TBoxRecord>& Boxes() const { return boxes_; }
    const TBoxRecord* Find(QWidget* control) const;

    // What the neighbouring units answer: the keyboard code shown for a language
    // ("[EN]"), whether the speech component has a language identifier for it,
    // the work form's screen and sub-mode, whether question and answer are
    // exchanged in a running test, the speech menus of the two sides, and the
    // handlers of the speaker (click, mouse over and out) and of the language labels.
    struct Hooks {
        mq::Hook<QString(int)> KeyboardCode{"TBoxVocabulary.KeyboardCode"};
        mq::Hook<bool(int)> HasLanguageId{"TBoxVocabulary.HasLanguageId"};
        mq::Hook<TEditorScreen()> Screen{"TBoxVocabulary.Screen"};
        mq::Hook<TTestStep()> SubMode{"TBoxVocabulary.SubMode"};
        mq::Hook<bool()> SidesExchanged{"TBoxVocabulary.SidesExchanged"};
        QMenu* QuestionMenu = nullptr;
        QMenu* AnswerMenu = nullptr;
        mq::Hook<void(QLabel* speaker, bool enabled)> SpeakerClicked{"TBoxVocabulary.SpeakerClicked"};
        mq::Hook<void(QLabel* speaker, bool enabled)> SpeakerHover{"TBoxVocabulary.SpeakerHover"};
        mq::Hook<void()> SpeakerLeft{"TBoxVocabulary.SpeakerLeft"};
        mq::Hook<void(int side)> LanguageClicked{"TBoxVocabulary.LanguageClicked"};
        QLabel* DownloadLabel = nullptr;  // Label4
        QWidget* DownloadImage = nullptr; // Image2
        QWidget* WrittenAnswer = nullptr; // MPisZKA
    };
    Hooks& hooks() { return hooks_; }

private:
    TBoxRecord* FindBox(QWidget* control);
    void PlaceMemoHeader(TBoxRecord& box);

    QString name_;
    QPointer<QWidget> host_;
    QVector<TBoxRecord> boxes_;
    Hooks hooks_;
    // The receiver of the memos' text-size notices: they end with this object.
    std::unique_ptr<QObject> connections_;
    bool refitting_ = false;
};

extern TBoxVocabulary* BoxVocabulary;
