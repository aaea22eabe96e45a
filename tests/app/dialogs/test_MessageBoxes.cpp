/*
 * Checks that the Qt message boxes put in place by InstallQtMessageBoxes show the text and caption
 * passed to mq::MessageBox, and that the button pressed comes back as the matching Id. Before each
 * call, BoxAnswerer queues a zero-delay timer. The timer runs inside the box's modal loop, records
 * what the box showed, and presses or rejects it.
 */
#include "app/shell/Application.h"
#include "common/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the next box that opens with the given button, noting what it showed.
struct BoxAnswerer {
    QString text;
    QString title;
    QMessageBox::StandardButtons buttons;

    void AnswerNext(QMessageBox::StandardButton answer)
    {
        // The zero-delay timer fires only once an event loop runs. Here that loop is the box's own
        // modal one, so the active modal widget is the box.
        QTimer::singleShot(0, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            title = box->windowTitle();
            buttons = box->standardButtons();
            // NoButton means the box is closed rather than answered; the YesNoCancel case expects
            // IdCancel for it.
            if (answer == QMessageBox::NoButton)
                box->reject();
            else
                box->button(answer)->click();
        });
    }
};

TEST(QtMessageBoxes, ShowTheProgramsTextAndReturnItsAnswers)
{
    InstallQtMessageBoxes();
    BoxAnswerer answerer;
    const struct {
        mq::Buttons buttons;
        QMessageBox::StandardButton press;
        int expected;
    } cases[] = {
        {mq::Buttons::YesNo, QMessageBox::Yes, mq::IdYes},
        {mq::Buttons::YesNo, QMessageBox::No, mq::IdNo},
        {mq::Buttons::Ok, QMessageBox::Ok, mq::IdOk},
        {mq::Buttons::YesNoCancel, QMessageBox::NoButton, mq::IdCancel}, // closed
    };
    for (const auto& c : cases) {
        answerer.AnswerNext(c.press);
        EXPECT_EQ(mq::MessageBox(QStringLiteral("First line.\rSecond line."), QStringLiteral("Info"), c.buttons),
                  c.expected);
        // The \r in the text passed in must show as a \n line break in the box.
        EXPECT_EQ(answerer.text, QStringLiteral("First line.\nSecond line."));
        EXPECT_EQ(answerer.title, QStringLiteral("Info"));
    }
    // Each answer overwrites the recorded set, so only the last box's buttons (the YesNoCancel
    // case) are checked.
    EXPECT_EQ(answerer.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    mq::SetMessageHandler(nullptr);
}

} // namespace
