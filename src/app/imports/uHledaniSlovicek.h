#pragma once

#include "store/UDman.h"
#include "store/dicload.h"
#include "widgets/Forms.h"

#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class TSmoothButton;

// The small search window over the open database: while the user types it
// looks the text up in the dictionary of the database's language pair and
// shows three neighbouring entries; on request it searches the database's own
// cards; a double click jumps to a card, one click turns an entry or a card
// into a new card.
class THledaniPolozek : public TForm {
public:
    explicit THledaniPolozek(QWidget* parent = nullptr);
    ~THledaniPolozek() override;
    void FormCreate() override;

    void Edit1Change();
    void overitClick();
    void ListView2DblClick();
    void SmoothButton1Click() { QuickAddLine(0); }
    void SmoothButton2Click() { QuickAddLine(1); }
    void SmoothButton3Click() { QuickAddLine(2); }
    void JakoNovouKartClick();
    void ProhoditClick();
    void CheckBox2Click();
    void CheckBox3Click();
    void zavritClick();
    void NastavitJazyk();

    // The dictionary look-up of the text in the box, into the three lines.
    void LookUp();
    bool HasDictionary() const;
    // A card search is under way.
    bool Searching() const { return running_ != nullptr; }

    std::uint8_t Direction = 0;     // 0: forward dictionary, language 1; 1: reverse, language 2
    std::int32_t LastPosition = -1; // the last look-up's index
    std::uint8_t Typing = 0;        // set by every change of the search text

    QLineEdit* Edit1;
    QTreeWidget* ListView2;
    QCheckBox* CheckBox1; // "Whole words only"
    QCheckBox* CheckBox2; // "Case sensitive"
    QCheckBox* CheckBox3; // "Diacritical marks"
    QPushButton* overit;  // "Start"
    QPushButton* Prohodit;
    QPushButton* JakoNovouKart;
    QPushButton* zavrit;
    TSmoothButton* SmoothButton1;
    TSmoothButton* SmoothButton2;
    TSmoothButton* SmoothButton3;
    QLabel* otazka[3];
    QLabel* odpoved[3];
    QLabel* Nadpis;        // "Memoquill dictionary"
    QLabel* VlastniKarty;  // "  Your own flashcards  "
    QLabel* JazykZ;        // source language
    QLabel* JazykDo;       // target language
    QLabel* NicNenalezeno; // "Nothing found"
    QLabel* NemaSlovnik;   // "No dictionary available", in the lines' place

    // The three lines and their add buttons, or the words that no dictionary
    // serves the pair in this direction.
    void ShowDictionaryState();

    // Placed once, at its first showing: later the user's place and size stand.
    bool Placed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the last card search saw: every card before Reached that holds
    // Pattern is in Found. A search for a text holding Pattern looks only at
    // those and at the cards from Reached on, while the table is the same one,
    // unchanged: the window has been up and in use all along (a card can only
    // be edited elsewhere), and the table's generation and size are the same.
    struct TLastCardSearch {
        bool Valid = false;
        QString Pattern;
        bool MatchCase = false;
        bool Fold = false;
        int Language = -1;
        std::uint64_t Generation = 0;
        std::size_t Cards = 0;
        std::vector<int> Found;
        int Reached = 0;
    };
    bool Narrows(const QString& pattern, bool matchCase, bool fold, bool whole, int language) const;
    bool SameTable() const;

    // The card search under way, which goes on in pieces between messages.
    struct TRunningSearch {
        TRunningSearch(const QString& pattern, bool matchCase, int language, bool whole, bool fold)
            : Finder(pattern, matchCase, language, whole, fold), Language(language)
        {
        }
        TCardSearch Finder;
        int Language;
        QString Text;
        std::vector<int> Earlier; // the last search's finds, looked at first
        std::size_t EarlierDone = 0;
        std::size_t Next = 0; // the next card of the table to look at
        int Listed = 0;
    };
    void SearchPiece();
    void NextSearchPiece();
    // Lists a find; false when the search is to stop there.
    bool ListFound(int index);
    // After messages ran: whether the search may go on.
    bool GoOn();
    // The search's last step: the list or the words that nothing was found.
    void EndSearch();
    // The search under way ends where it is, without its last step.
    void StopSearch();

    void QuickAddLine(int line);
    void ShowLine(int line, const QString& headword, const QString& translations);
    int SearchLanguage() const;
    TDicLoad* Dictionary() const;

    // The frame's pictures, read at the first paint.
    bool picturesRead_ = false;
    QPixmap border_;
    QImage highlight_;
    QImage white_;

    bool searching_ = false; // a search or a piece of it is running
    TLastCardSearch lastSearch_;
    std::unique_ptr<TRunningSearch> running_;
    std::uint64_t searchNumber_ = 0; // changes whenever a search stops
    QTimer* searchPieces_;
};

extern THledaniPolozek* HledaniPolozek;

// The editor's search command and the global Ctrl+D: shows the pop-up over the
// open database with the focus in its text box.
void StartHledani();
