#pragma once

// What the system's print queues say of a printer at the moment a job is to
// be handed to it: whether the printer is still installed and whether it is
// paused (it then takes the job and holds it until it is resumed). The
// program asks through one interface, which a print job is given, so that a
// test hands in a print system of its own. GUI thread only.

#include <QString>

class QPrinter;

enum class TPrinterCondition {
    Ready,    // installed, printing or waiting for work; or a printer into a file
    Missing,  // the system has no printer of that name (removed since chosen)
    Paused,   // installed but stopped: jobs wait in its queue
};

class TPrintSystem {
  public:
    virtual ~TPrintSystem() = default;
    // The condition, asked afresh, of the queue `printer` sends its jobs to,
    // and that queue's name (a printer into a file: the file's, when it has
    // no printer name).
    virtual TPrinterCondition Condition(const QPrinter& printer, QString& name) const = 0;
};

// The system's queue of that name as Qt's print support (CUPS) sees it now:
// Missing when the system lists no such printer, Paused when its queue is
// stopped, else Ready.
TPrinterCondition QueueCondition(const QString& name);

// The system's own queues: QueueCondition of a printer that prints through
// the system; Ready for one that writes a file. It holds nothing.
const TPrintSystem& SystemPrintQueues();
