#pragma once

#include "store/UDman.h"
#include "widgets/Forms.h"
#include "widgets/Graphics.h"

#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;
class TShapeButton;
class TSmoothMenu;

// The bulk import of question-answer pairs from text: pasted, loaded from a
// file or typed; each line is split at the chosen delimiter, the preview shows
// the result at once, and "Import now!" adds the cards to the selected folder.
class Tpajcovat : public TForm {
public:
    explicit Tpajcovat(QWidget* parent = nullptr);
    void FormCreate() override;
    // The four options in rows of `columns`.
    void ArrangeOptions(int columns);
    // The page captions' fonts, smaller down to a floor where `room` is
    // narrower than the form.
    void FitPageCaptions(int room);

    // The source converted into the pending list: the pairs kept from earlier
    // insertions (with CheckBox5) followed by those of the source.
    void Prevod(std::vector<TVocabulary>& list);
    void vlozDoListVIew(const std::vector<TVocabulary>& list);
    void ulozitNastaveni();
    // A fresh import for the open database: its languages, the sample, nothing pending.
    void NovyImport();
    void nactiNastaveni();

    void ZeSchrankyClick();
    void ZeSouboruClick();
    void ZExceluClick();
    void ZWorduClick();
    void VymazatClick();
    void vlozitClick();
    void ProvestClick();
    void SmoothMenu1ItemClick(int index);

    const std::vector<TVocabulary>& Pending() const { return pending_; }

    QPlainTextEdit* zdroj;
    QTreeWidget* ListView1;
    TSmoothMenu* SmoothMenu1;
    QComboBox* OddelovacOO;
    QComboBox* VJakemPoradi;
    QComboBox* JazykOtazky;
    QComboBox* JazykOdpovedi;
    QLabel* Napoveda;
    TShapeButton* ZeSchranky;
    TShapeButton* ZeSouboru;
    TShapeButton* ZExcelu;
    TShapeButton* ZWordu;
    TShapeButton* Vymazat;
    TShapeButton* Provest;
    TShapeButton* vlozit;
    QLineEdit* Edit1; // marker
    QLineEdit* Edit2; // the user's own delimiter, kept in the settings
    QLineEdit* Edit3;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4; // start at the first occurrence of the marker
    QCheckBox* CheckBox5; // clear the input at each insertion, keep adding
    QCheckBox* CheckBox6;
    QRadioButton* RadioButton4; // split every line (on by default)
    QRadioButton* RadioButton7;
    QRadioButton* RadioButton8;
    QRadioButton* RadioButton11;
    QRadioButton* RadioButton12;
    QRadioButton* RadioButton13;
    QRadioButton* RadioButton14;
    QRadioButton* RadioButton15;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Convert();
    void Captions();
    void Hint(QWidget* control, const QString& text);
    void ForgetLayoutSizes();
    void ClearSample();
    void InsertText(const QString& text);

    QLabel* labels_[4] = {};
    class QGridLayout* options_ = nullptr;
    std::vector<mq::TFont> designedFonts_;
    class QStackedLayout* pages_ = nullptr;
    std::vector<TVocabulary> kept_;
    std::vector<TVocabulary> pending_;
    bool sample_ = true;
    bool loading_ = false;
};

extern Tpajcovat* pajcovat;

// Opens the import (the tree's bulk-import command and the menu's "Import
// flashcards from elsewhere").
void OpenWordListImport();
