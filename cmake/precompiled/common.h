// What most translation units parse first, parsed once per target in the
// builds that turn precompiled headers on (the release and fuzz presets, and
// the test binaries of the test preset). The program's libraries in the test
// preset are compiled without it, file by file, so a file that leaves out one
// of these includes still fails there. The ThreadSanitizer preset goes
// without: at -O1, g++ 12 then reports its own std::string code
// (-Warray-bounds inside char_traits.h) as it does not when the same headers
// are included as system headers.
//
// The Qt groups are included only where the target has Qt's modules on its
// include path.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if __has_include(<QString>)
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#endif

#if __has_include(<QWidget>)
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#endif
