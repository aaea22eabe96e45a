// The work form's part in the card-side languages, which are the languages
// component's own (CardLanguages): the card list's language menu, and the
// handlers of the languages that the work form hands over.
#include "app/editor/UEditor.h"

#include "store/UDman.h"
#include "store/uloc.h"

#include <QAction>
#include <QMenu>

namespace {

QString NameOf(int code) { return code >= 0 && code < kLanguageCount ? LanguageNames.at(code) : UiTexts::NotDefined; }

// A stored language code: 65535 is "not set" and reads as -1.
int CodeOf(std::uint16_t stored) { return stored == kLanguageUnset ? -1 : int(stored); }

} // namespace

void TFEditor::SetUpLanguages()
{
    Languages.Connect();
    for (QAction* change : {CardList.ZmenitJazykyOt(), CardList.ZmenitJazykyOd()})
        connect(change, &QAction::triggered, this, [this] { ShowNewDialog(0); });
    // The card list's pop-up sets the languages of the selected cards.
    connect(CardList.CardMenu(), &QMenu::aboutToShow, this, [this] {
        CardList.NameLanguages(NameOf(DMan ? CodeOf(DMan->Header.Language1) : -1),
                               NameOf(DMan ? CodeOf(DMan->Header.Language2) : -1));
    });
    const auto setLanguages = [this](bool answerSide, int which) {
        if (!DMan)
            return;
        SetSelectedLanguages(answerSide, which == 1 ? DMan->Header.Language1 : DMan->Header.Language2);
    };
    connect(CardList.OtazkaLang1(), &QAction::triggered, this, [setLanguages] { setLanguages(false, 1); });
    connect(CardList.OtazkaLang2(), &QAction::triggered, this, [setLanguages] { setLanguages(false, 2); });
    connect(CardList.OdpovedLang1(), &QAction::triggered, this, [setLanguages] { setLanguages(true, 1); });
    connect(CardList.OdpovedLang2(), &QAction::triggered, this, [setLanguages] { setLanguages(true, 2); });
}

void TFEditor::NaplnComboJazyky(QComboBox* combo) { TCardLanguages::NaplnComboJazyky(combo); }

int TFEditor::VyberVCombu(const QString& name, QComboBox* combo) { return TCardLanguages::VyberVCombu(name, combo); }

void TFEditor::NaplnJazyky(bool withAnswer, int cardIndex) { Languages.NaplnJazyky(withAnswer, cardIndex); }

void TFEditor::NaplnJazykyPrimo(bool withAnswer, int questionCode, int answerCode)
{
    Languages.NaplnJazykyPrimo(withAnswer, questionCode, answerCode);
}

void TFEditor::NastavKlavesniceVMemu(int code) { Languages.NastavKlavesniceVMemu(code); }

void TFEditor::langCH() { Languages.langCH(); }

void TFEditor::InstalovatHlas(int code) { Languages.InstalovatHlas(code); }

void TFEditor::onclickLanguageOtazka() { Languages.onclickLanguageOtazka(); }

void TFEditor::onclickLanguageOdpoved() { Languages.onclickLanguageOdpoved(); }

void TFEditor::onclickPovoleneRepro(QWidget* memo) { Languages.onclickPovoleneRepro(memo); }

void TFEditor::MouseEnterRepro(QLabel* speaker) { Languages.MouseEnterRepro(speaker); }

void TFEditor::MouseEnterNoRepro(QLabel* speaker) { Languages.MouseEnterNoRepro(speaker); }
