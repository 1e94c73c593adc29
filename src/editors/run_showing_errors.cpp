/*
 * Runs a callback and turns a std::exception into an error box and a false result; other thrown
 * types pass through.
 */
#include "editors/run_showing_errors.h"

#include <QString>

#include <exception>

#include "shell/services/error_reasons.h"
#include "shell/toolkit/message_boxes.h"

bool RunShowingErrors(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromStdString(ReasonOfError(e)));
        return false;
    }
}
