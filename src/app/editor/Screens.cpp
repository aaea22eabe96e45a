#include "app/editor/Screens.h"

#include "app/editor/CardListModel.h"
#include "app/editor/ScreenControls.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QTreeWidget>

using namespace screen_controls;

TCardListScreen::TCardListScreen(QWidget* form)
    : ListView1(Make<TCardListView>(form, "ListView1")), PrazdnaVetev(Make<QLabel>(form, "PrazdnaVetev")),
      SeznamEdituj(Make<TSmoothButton>(form, "SeznamEdituj")), SeznamSmaz(Make<TSmoothButton>(form, "SeznamSmaz")),
      SeznamInfo(Make<TSmoothButton>(form, "SeznamInfo")), SeznamImport(Make<TSmoothButton>(form, "SeznamImport")),
      CardMenu(new QMenu(form)), MenEditovat(MakeAction(CardMenu, "MenEditovat")),
      PUSmaz(MakeAction(CardMenu, "PUSmaz")), PUPridejNove(MakeAction(CardMenu, "PUPridejNove")),
      Oznaitvce1(MakeAction(CardMenu, "Oznaitvce1")), Prohoditotzkaodpov1(MakeAction(CardMenu, "Prohoditotzkaodpov1")),
      Vytvorkopii(MakeAction(CardMenu, "Vytvorkopii")), mJazykKarticek(MakeAction(CardMenu, "mJazykKarticek")),
      LanguageMenu(new QMenu(form)), QuestionLanguageMenu(new QMenu(form)), AnswerLanguageMenu(new QMenu(form)),
      mJazykOtazek(MakeAction(LanguageMenu, "mJazykOtazek")),
      mJazykOdpovedi(MakeAction(LanguageMenu, "mJazykOdpovedi")),
      OtazkaLang1(MakeAction(QuestionLanguageMenu, "OtazkaLang1")),
      OtazkaLang2(MakeAction(QuestionLanguageMenu, "OtazkaLang2")),
      OdpovedLang1(MakeAction(AnswerLanguageMenu, "OdpovedLang1")),
      OdpovedLang2(MakeAction(AnswerLanguageMenu, "OdpovedLang2")), ZmenitJazykyOd(new QAction(form)),
      ZmenitJazykyOt(new QAction(form))
{
    // "Language of flashcards" opens the question and answer submenus, each
    // with the database's two languages; "Change languages" is offered once,
    // below them (the box pop-ups carry the same action each).
    ZmenitJazykyOd->setObjectName(QStringLiteral("ZmenitJazykyOd"));
    ZmenitJazykyOt->setObjectName(QStringLiteral("ZmenitJazykyOt"));
    mJazykKarticek->setMenu(LanguageMenu);
    mJazykOtazek->setMenu(QuestionLanguageMenu);
    mJazykOdpovedi->setMenu(AnswerLanguageMenu);
    LanguageMenu->addSeparator();
    LanguageMenu->addAction(ZmenitJazykyOt);
}

TCardEditScreen::TCardEditScreen(QWidget* form)
    : MCesky(Make<TARichEdit>(form, "MCesky")), MAnglicky(Make<TARichEdit>(form, "MAnglicky")),
      LCesky(Make<QLabel>(form, "LCesky")), LAnglicky(Make<QLabel>(form, "LAnglicky")),
      Vrstva(Make<QTextEdit>(form, "Vrstva")), DateTimePicker1(Make<QDateTimeEdit>(form, "DateTimePicker1")),
      PocetOpak(Make<QLineEdit>(form, "PocetOpak")), Znalost(Make<QLineEdit>(form, "Znalost")),
      Vlozit(Make<TSmoothButton>(form, "Vlozit")), VlozitKop(MakeButton(form, "VlozitKop")),
      VlozitRev(MakeButton(form, "VlozitRev")), Bstorno(Make<TSmoothButton>(form, "Bstorno")),
      UlozeniSl(Make<TSmoothButton>(form, "UlozeniSl")), BSmaz(Make<TSmoothButton>(form, "BSmaz")),
      MemoMenu(new QMenu(form)), Koprovat1(MakeAction(MemoMenu, "Koprovat1")), Vloit1(MakeAction(MemoMenu, "Vloit1")),
      Oznaitve1(MakeAction(MemoMenu, "Oznaitve1"))
{
}

TDrillScreen::TDrillScreen(QWidget* form)
    : MZKC(Make<QTextEdit>(form, "MZKC")), MZKA(Make<QTextEdit>(form, "MZKA")),
      MPisZKC(Make<QTextEdit>(form, "MPisZKC")), MPisZKA(Make<TARichEdit>(form, "MPisZKA")),
      LCeskyPis(Make<QLabel>(form, "LCeskyPis")), LAnglickyPis(Make<QLabel>(form, "LAnglickyPis")),
      LOprava(Make<QLabel>(form, "LOprava")), BZnalost1(Make<TSmoothButton>(form, "BZnalost1")),
      BZnalost2(Make<TSmoothButton>(form, "BZnalost2")), BZnalost3(Make<TSmoothButton>(form, "BZnalost3")),
      BtnZobrazOdpoved(Make<TSmoothButton>(form, "BtnZobrazOdpoved")),
      BtnPotvrdOdpoved(Make<TSmoothButton>(form, "BtnPotvrdOdpoved")),
      PrepniTypZkouseni(Make<TSmoothButton>(form, "PrepniTypZkouseni")),
      VypniPisemneZkouseni(Make<TSmoothButton>(form, "VypniPisemneZkouseni")),
      ButPokracovat(MakeButton(form, "ButPokracovat")), NejhorsiZnamka(MakeButton(form, "NejhorsiZnamka")),
      UkonciZk(MakeButton(form, "UkonciZk")), Zpet(MakeButton(form, "Zpet")), Pokracuj(MakeButton(form, "Pokracuj")),
      separe(MakeButton(form, "separe")), PrepinaciTlacImag(Make<QLabel>(form, "PrepinaciTlacImag"))
{
    // The grade buttons carry their interval glyph under the caption.
    for (TSmoothButton* grade : {BZnalost1, BZnalost2, BZnalost3})
        grade->Appearance().SetLayout(mq::blPictureBottom);
}

TTestStartScreen::TTestStartScreen(QWidget* form)
    : StartUprava(Make<QLabel>(form, "StartUprava")), StartInternet(Make<QLabel>(form, "StartInternet")),
      StartDT(Make<QLabel>(form, "StartDT")), StartUceni(Make<QLabel>(form, "StartUceni")),
      Label1(Make<QLabel>(form, "Label1")), Label2(Make<QLabel>(form, "Label2")), Label3(Make<QLabel>(form, "Label3")),
      Label5(Make<QLabel>(form, "Label5")), ListView3(MakeList(form, "ListView3", 3)),
      ListView2(MakeList(form, "ListView2", 1)), Zkousej(MakeButton(form, "Zkousej")),
      BtnDailyTraining(MakeButton(form, "BtnDailyTraining")), BtnEditDrill(MakeButton(form, "BtnEditDrill")),
      SeznamMenuZkouseni(Make<QFrame>(form, "SeznamMenuZkouseni")), FrMenuZk1(Make<QFrame>(form, "FrMenuZk1")),
      PouzitVDT(MakeButton(form, "PouzitVDT")), PCVetveKeZK(Make<QFrame>(form, "PCVetveKeZK")),
      panelTypuZkouseni(Make<QFrame>(form, "panelTypuZkouseni"))
{
}
