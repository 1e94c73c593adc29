#pragma once

// Names the fields of a window for screen readers after their labels: each
// label with a buddy names that buddy (a date frame's field and buttons, a
// number frame's field, a combo box, an edit) by its text without the
// mnemonic and the colon. A combo box or a field inside a frame is not
// found through its label by the accessibility bridge on its own. Call
// after the window's texts were set (translation, a language switch).

class QWidget;

void NameFieldsAfterTheirLabels(QWidget* window);
