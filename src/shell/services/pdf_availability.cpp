/*
 * Answers with a constant yes, without probing the system first.
 */
#include "shell/services/pdf_availability.h"

bool CanRunQuickPDF() {
    return true;
}
