#pragma once

#include <QDialog>

class QPushButton;
class TALabel;

// The modal window with the server's words after a share, a download, a login
// or a sign-up: an optional error line, the message and one or two buttons.
// Links of the error line open in the user's browser; links of the message in
// the catalogue window, but the empty link, which leads to sign-up.
class TSledovaciZprava : public QDialog {
public:
    static constexpr int kMargin = 25;
    static constexpr int kGap = 10;
    static constexpr int kMinWidth = 250;
    static constexpr int kMaxWidth = 600;

    explicit TSledovaciZprava(QWidget* parent = nullptr);

    // Sets the texts and lays the window out; the second button shows only
    // with a caption. The caller then shows it modally and reads Result.
    void ZpravaText(const QString& error, const QString& message, const QString& second, const QString& first);

    void Chybove_HlaseniAddress(const QString& adr);
    void zpravaAddress(const QString& adr);

    TALabel* Chybove_Hlaseni;
    TALabel* zprava;
    QPushButton* BZnalost1;
    QPushButton* BZnalost2;
    int Result = 0; // 1 first button, 2 second

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int r) override;
};
