#include "application.h"

#include "dialogs.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontDatabase>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QProxyStyle>
#include <QTranslator>
#include <new>
#include <stdexcept>

namespace platform {

namespace {

// A style's icon fetched from it the first time it is drawn or measured. A menu bar asks
// for the icon of its overflow button as it is made, and the style's answer reads an
// image file, which loads every image format plugin at start-up; that button is seen
// only when the bar is too narrow for its menus.
class TDeferredIcon : public QIconEngine {
public:
    TDeferredIcon(QStyle* style, QStyle::StandardPixmap which)
        : Style(style)
        , Which(which)
    {
    }

    QIconEngine* clone() const override { return new TDeferredIcon(*this); }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Real().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Real().availableSizes(mode, state);
    }

private:
    const QIcon& Real()
    {
        if (!Fetched && Style) {
            Icon = Style->standardIcon(Which);
            Fetched = true;
        }
        return Icon;
    }

    QPointer<QStyle> Style;
    QStyle::StandardPixmap Which;
    QIcon Icon;
    bool Fetched = false;
};

// The platform's own style, but for the overflow buttons' icons, which it gives late.
class TStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (!option && (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton))
            return QIcon(new TDeferredIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

QString WindowsFace()
{
    static const QString face = [] {
        const QString faces[] = {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
            QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans Condensed")};
        for (const QString& candidate : faces)
            if (QFontDatabase::hasFamily(candidate))
                return candidate;
        return faces[0];
    }();
    return face;
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Hidden windows stay alive; only the main window's closing ends the program.
    setQuitOnLastWindowClosed(false);
    setStyle(new TStyle);
    // The windows' font is the program's default as well, so that the message boxes and
    // the file dialogs speak in it too, and no control made before its window's font is
    // set loads a second face at start-up.
    setFont(QFont(WindowsFace(), 8));
    // The interface is Russian whatever the user's locale: so are Qt's own dialogs and
    // menus (the file dialogs, an edit field's context menu), from Qt's translations.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* translator = new QTranslator(this);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
}

TApplication::~TApplication()
{
    for (auto it = Forms.rbegin(); it != Forms.rend(); ++it)
        delete it->data();
}

QString TApplication::Title()
{
    return BoxCaption();
}

void TApplication::SetTitle(const QString& title)
{
    SetBoxCaption(title);
    // The application name, not the display name: Qt appends a display name to every
    // window title, and the windows show their captions exactly as set.
    QCoreApplication::setApplicationName(title);
}

void TApplication::ShowMainForm()
{
    if (!MainForm)
        return;
    MainForm->installEventFilter(this);
    MainForm->show();
}

int TApplication::Run()
{
    if (!MainForm)
        return 0;
    ShowMainForm();
    return exec();
}

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MainForm && event->type() == QEvent::Close) {
        const bool handled = QApplication::eventFilter(watched, event);
        if (event->isAccepted())
            quit();
        return handled;
    }
    return QApplication::eventFilter(watched, event);
}

void TApplication::HandleException(std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // In the program's words, not the library's "std::bad_alloc".
        text = QStringLiteral("Недостаточно памяти");
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    MessageBox(text + QLatin1Char('.'), Title(), TMsgIcon::Error, TMsgButtons::Ok);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}

} // namespace platform
