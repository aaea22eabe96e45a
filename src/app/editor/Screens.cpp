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
