#pragma once

#include "store/UFolderTree.h"

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QLabel;
class QMenu;
class QWidget;
class TCardListView;
class TSmoothButton;

// The cards of the open database's folder (screen 1): the list over the card
// table, the hint over an empty folder, the four buttons under the list, its
// pop-up menu with the language submenus, and what the list keeps between
// events (the last fill's figures, the row to focus after the next fill, a
// delete or a drag under way). It owns these controls and that state; the
// work form's handlers decide what a command changes and ask it to show it.
class TCardListScreen : public QObject {
public:
    // The controls are made hidden on `form`.
    explicit TCardListScreen(QWidget* form);

    // The model over the card store with its headers, the pop-up menu on a
    // right click, the drag's flag and the buttons' help lines.
    void SetUp();
    void Localise();
    // The list and its hint belong to the card list's screens only; shown,
    // the hint comes back where the folder is empty.
    void SetShown(bool shown);
    // The columns' widths on the list's width; the hint follows.
    void SetColumns();
    // "(no flashcards)" over the middle of a list that the last fill left empty.
    void PlaceEmptyBranchHint();
    // The language submenus name the open database's two languages.
    void NameLanguages(const QString& first, const QString& second);

    // Lists the cards of `path`; returns the number of rows. A remembered
    // card listed becomes the row to restore.
    int Fill(const TBranchPath& path);
    int ListedCardCount() const { return listedCount_; }
    bool EmptyBranch() const { return emptyBranch_; }
    // The row of the card `cardIndex` selected, when it is listed.
    void SelectCard(int cardIndex);
    // The row to focus after the next fill, -1 for none; a fill on another
    // screen leaves it waiting.
    int RowToRestore() const { return rowToRestore_; }
    void SetRowToRestore(int row) { rowToRestore_ = row; }
    // A card another form asks for (-1 none): its row is the one to restore
    // while it is listed, until a fill on the list's screen restores it.
    void RememberCard(int cardIndex) { rememberedCard_ = cardIndex; }
    // The selected card's texts as they were when it was selected.
    void KeepSelectedTexts(const QString& question, const QString& answer);
    const QString& SelectedQuestionText() const { return selectedQuestion_; }
    const QString& SelectedAnswerText() const { return selectedAnswer_; }
    // The last step of a fill: the marks cleared, and the row waiting selected,
    // focused and in view when the list is the screen shown (`onScreen`).
    // True when a row was restored.
    bool RestoreRow(bool onScreen);

    // Selection: the card-table indices of the selected rows in list order,
    // the selected rows, the row a command on one card takes (the focused one
    // when selected, else the first selected, -1 none) and a row's card.
    std::vector<int> SelectedCardIndices() const;
    std::vector<int> SelectedRows() const;
    int ChosenRow() const;
    int CardIndex(int row) const;
    // After a refill: the rows selected again with the top row as it was.
    void Reselect(const std::vector<int>& rows, int topRow);
    int TopRow() const;
    // After a copy: the rows from `first` on selected, the last one focused
    // and in view.
    void SelectFrom(int first);

    // A delete of the selected cards is under way: selections are not news.
    bool DeletingCards() const { return deleting_; }
    void SetDeletingCards(bool deleting) { deleting_ = deleting; }
    // The left button went down in the list and no drag has ended since.
    bool ListDragging() const { return dragging_; }
    void EndDrag() { dragging_ = false; }
    // The cards changed while another window was in front: the list is filled
    // again when the main window comes back. Taking it clears it.
    void SetRefillPending(bool pending) { refillPending_ = pending; }
    bool TakeRefillPending();

    // The controls, for the handlers, the layout engine that places them and
    // tests that drive them as the user would.
    TCardListView* ListView1() const { return list_; }
    QLabel* PrazdnaVetev() const { return emptyHint_; }
    TSmoothButton* SeznamEdituj() const { return editButton_; }
    TSmoothButton* SeznamSmaz() const { return deleteButton_; }
    TSmoothButton* SeznamInfo() const { return newButton_; }
    TSmoothButton* SeznamImport() const { return importButton_; }
    QMenu* CardMenu() const { return menu_; }
    QAction* MenEditovat() const { return editItem_; }
    QAction* PUSmaz() const { return deleteItem_; }
    QAction* PUPridejNove() const { return newItem_; }
    QAction* Oznaitvce1() const { return selectMoreItem_; }
    QAction* Prohoditotzkaodpov1() const { return switchItem_; }
    QAction* Vytvorkopii() const { return copyItem_; }
    // The selected cards' question language := language 1 (2), and their
    // answer language.
    QAction* OtazkaLang1() const { return question1_; }
    QAction* OtazkaLang2() const { return question2_; }
    QAction* OdpovedLang1() const { return answer1_; }
    QAction* OdpovedLang2() const { return answer2_; }
    // "Change languages", offered below the language submenus; the box
    // pop-ups carry the same actions.
    QAction* ZmenitJazykyOd() const { return changeLanguagesAnswer_; }
    QAction* ZmenitJazykyOt() const { return changeLanguagesQuestion_; }

private:
    TCardListView* const list_; // a view over the card table (CardListModel.h)
    QLabel* const emptyHint_;
    TSmoothButton* const editButton_;
    TSmoothButton* const deleteButton_;
    TSmoothButton* const newButton_;
    TSmoothButton* const importButton_;
    QMenu* const menu_;
    QAction* const editItem_;
    QAction* const deleteItem_;
    QAction* const newItem_;
    QAction* const selectMoreItem_;
    QAction* const switchItem_;
    QAction* const copyItem_;
    QAction* const languageItem_;
    QMenu* const languageMenu_;         // under languageItem_
    QMenu* const questionLanguageMenu_; // under questionLanguageItem_
    QMenu* const answerLanguageMenu_;   // under answerLanguageItem_
    QAction* const questionLanguageItem_;
    QAction* const answerLanguageItem_;
    QAction* const question1_;
    QAction* const question2_;
    QAction* const answer1_;
    QAction* const answer2_;
    QAction* const changeLanguagesAnswer_;
    QAction* const changeLanguagesQuestion_;
    int listedCount_ = 0;      // rows of the last fill
    bool emptyBranch_ = false; // the last fill listed no card
    int rowToRestore_ = -1;
    int rememberedCard_ = -1;
    QString selectedQuestion_;
    QString selectedAnswer_;
    bool deleting_ = false;
    bool dragging_ = false;
    bool refillPending_ = false;
};
