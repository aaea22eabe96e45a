#pragma once

#include <QObject>

class QSocketNotifier;

// The system or the session asking the program to end: SIGTERM (a shutdown, a
// kill), SIGHUP (the terminal or session gone) and SIGINT (Ctrl+C where it was
// started). While a watch exists, these signals no longer end the process at
// once; each is delivered on the GUI thread as Requested, so the program can
// save what it holds and leave through its own way out. Only one watch may
// exist at a time (a second one stays deaf); freeing it gives the signals back what they did before.
namespace mq {

class TerminationWatch : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatch(QObject* parent = nullptr);
    ~TerminationWatch() override;

signals:
    void Requested(int signalNumber);

private:
    void Read();
    QSocketNotifier* notifier_ = nullptr;
    bool owns_ = false;
};

} // namespace mq
