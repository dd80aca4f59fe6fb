// The floor for the program's start-up: the same windows with the same controls, sizes,
// fonts and order of creation, written the obvious way with Qt alone and none of the
// program's own code. A splash with its picture; the 752 x 566 main window with its menu
// bar, nine panels, seven labels, seven QListWidgets and six tool buttons; then the
// editor with its four lists and the About box; the splash goes, and the main window is
// shown. What the program pays above this is its own; what it pays below, it has saved.

#include "firstframe.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include <tuple>

namespace {

// The picture as the program shows it: 230 x 185 pixels of red, green and blue.
QPixmap Picture()
{
    QFile file(QStringLiteral(QUORVEL_PICTURE));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    // The row length is given because QImage otherwise takes rows as padded to four bytes: 230 * 3
    // = 690 would be read as 692 and the picture would slant. QImage only borrows the bytes, so
    // they must outlive it; fromImage gives the pixmap its own pixels before both go.
    const QImage image(reinterpret_cast<const uchar*>(bytes.constData()), 230, 185, 230 * 3, QImage::Format_RGB888);
    return QPixmap::fromImage(image);
}

// A small drawn picture for a tool button, as a program without picture files has.
QIcon Glyph(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(color);
    painter.drawPolygon(QPolygon({QPoint(2, 3), QPoint(13, 8), QPoint(2, 13)}));
    return QIcon(pixmap);
}

// Makes a plain child widget. A width of 0 leaves the width to the layout, and the default QColor,
// being invalid, leaves the background alone.
QWidget* Panel(QWidget* parent, int width = 0, const QColor& color = QColor())
{
    auto* panel = new QWidget(parent);
    if (width > 0)
        panel->setFixedWidth(width);
    if (color.isValid()) {
        // A plain child QWidget does not paint its own background by default, so the palette
        // colour would not show without this.
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, color);
        panel->setPalette(pal);
    }
    return panel;
}

// Takes fractional points because one caller passes 8.5. The font starts from the one the label
// inherits, so only the size differs.
QLabel* Label(const QString& text, qreal points, int height, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(points);
    label->setFont(font);
    label->setFixedHeight(height);
    return label;
}

// Places the button by its parent's coordinates, so it must not be put into a layout as well. An
// empty text picks the icon-only style.
QToolButton* Button(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(Glyph(Qt::darkGreen));
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(geometry);
    return button;
}

// Giving the panel to the constructor installs the layout on it. Margins and spacing are zeroed
// because the style would otherwise add its own, and the fixed widths and heights would no longer
// add up.
QVBoxLayout* Column(QWidget* panel)
{
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Uses the window's present size, so it must come after the size is set: 752 x 566 in a free area
// of 1920 x 1080 from 0, 0 lands at 584, 257. With no screen the window stays where it is.
void Centre(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
            screen->availableGeometry()).topLeft());
}

// Builds the window hidden and without a parent, so the caller deletes it; the widgets inside go
// with it as its children.
QMainWindow* MainWindow()
{
    const QColor blue(0, 0, 255);
    auto* window = new QMainWindow;
    window->setWindowTitle(QStringLiteral("Quorvel"));
    window->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    auto* bar = new QMenuBar(window);
    window->setMenuBar(bar);
    QMenu* file = bar->addMenu(QStringLiteral("Файл"));
    file->addAction(QStringLiteral("Загрузить базу"));
    file->addAction(QStringLiteral("Сохранить базу"));
    file->addAction(QStringLiteral("Выход"));
    QMenu* service = bar->addMenu(QStringLiteral("Сервис"));
    service->addAction(QStringLiteral("Расчет сети"));
    service->addAction(QStringLiteral("Редактирование базы"));
    bar->addAction(QStringLiteral("?"));

    auto* client = new QWidget(window);
    window->setCentralWidget(client);
    auto* columns = new QHBoxLayout(client);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    // The fixed columns take 199 + 44 + 190 + 44 = 477 pixels, which leaves 275 of the 752 for the
    // last one.
    QWidget* facts = Panel(client, 199);
    QVBoxLayout* col1 = Column(facts);
    col1->addWidget(Label(QStringLiteral("Компоненты сети"), 12, 20, facts));
    col1->addWidget(new QListWidget(facts), 1);

    QWidget* arrows1 = Panel(client, 44);
    Button(arrows1, QString(), {8, 66, 33, 17});
    Button(arrows1, QString(), {8, 98, 33, 17});

    QWidget* chosen = Panel(client, 190);
    QVBoxLayout* col3 = Column(chosen);
    col3->addWidget(Label(QStringLiteral("Выбранные компоненты"), 12, 20, chosen));
    // This list takes what is left of the 548 pixels: the two labels and the fixed list use 20 +
    // 20 + 206, so it gets 302.
    col3->addWidget(new QListWidget(chosen), 1);
    col3->addWidget(Label(QStringLiteral("Проектируемые сети"), 12, 20, chosen));
    auto* networks = new QListWidget(chosen);
    networks->setFixedHeight(206);
    col3->addWidget(networks);

    QWidget* arrows2 = Panel(client, 44);
    Button(arrows2, QString(), {8, 398, 33, 17});
    Button(arrows2, QString(), {8, 426, 33, 17});

    QWidget* answer = Panel(client);
    QVBoxLayout* col5 = Column(answer);
    auto* band = new QWidget(answer);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->setSpacing(0);
    QWidget* missing = Panel(band, 131, blue);
    QVBoxLayout* col6 = Column(missing);
    col6->addWidget(Label(QStringLiteral("Не хватает компонентов"), 8.5, 13, missing));
    col6->addWidget(new QListWidget(missing), 1);
    QWidget* surplus = Panel(band, 0, blue);
    QVBoxLayout* col8 = Column(surplus);
    col8->addWidget(Label(QStringLiteral("Лишние компоненты"), 9, 13, surplus));
    col8->addWidget(new QListWidget(surplus), 1);
    bandLayout->addWidget(missing);
    bandLayout->addWidget(surplus, 1);
    // The band takes what the fixed rows leave: 548 - (13 + 85 + 48 + 20 + 206) = 176 pixels.
    col5->addWidget(band, 1);
    col5->addWidget(Label(QStringLiteral("Необходимые для сети компоненты"), 9, 13, answer));
    auto* needed = new QListWidget(answer);
    needed->setFixedHeight(85);
    col5->addWidget(needed);
    QWidget* buttons = Panel(answer, 0, blue);
    buttons->setFixedHeight(48);
    Button(buttons, QStringLiteral("Результат"), {64, 6, 85, 33});
    Button(buttons, QStringLiteral("Очистить"), {160, 6, 85, 33});
    col5->addWidget(buttons);
    col5->addWidget(Label(QStringLiteral("Выбранная сеть"), 12, 20, answer));
    auto* network = new QListWidget(answer);
    network->setFixedHeight(206);
    col5->addWidget(network);

    for (QWidget* column : {facts, arrows1, chosen, arrows2})
        columns->addWidget(column);
    columns->addWidget(answer, 1);
    // The bar's hint is read once its menus are in it; a bar of 18 pixels gives the height of 566.
    // Centre comes after, as it reads the new size.
    window->resize(752, 548 + bar->sizeHint().height());
    Centre(window);
    return window;
}

// Everything here stands at fixed coordinates with no layout. The order of creation matters: Qt
// takes it as the default tab order and stacks later siblings above earlier ones.
QDialog* Editor()
{
    auto* editor = new QDialog;
    editor->setWindowTitle(QStringLiteral("Редактирование базы знаний"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    editor->setFont(font);
    QFont big = font;
    big.setPixelSize(13);
    const auto list = [&](const QRect& geometry, bool large) {
        auto* box = new QListWidget(editor);
        if (large)
            box->setFont(big);
        box->setGeometry(geometry);
        return box;
    };
    list({0, 24, 203, 217}, true);
    (new QLineEdit(editor))->setGeometry(128, 312, 117, 21);
    Button(editor, QString(), {80, 432, 49, 13});
    list({206, 24, 185, 181}, true);
    Button(editor, QStringLiteral("Добавить"), {256, 416, 83, 29});
    QFont heading = font;
    heading.setPixelSize(16);
    for (const auto& [text, x, y] : {std::tuple{"Все факты", 0, 6}, std::tuple{"Составляющие факты", 212, 6},
             std::tuple{"Свойства добавляемого факта", 28, 244}}) {
        auto* label = new QLabel(QString::fromUtf8(text), editor);
        label->setFont(heading);
        label->move(x, y);
    }
    list({128, 338, 117, 107}, false);
    (new QLabel(QStringLiteral("Факт"), editor))->move(94, 310);
    auto* wrapped = new QLabel(QStringLiteral("Составляющие факты (только  для порождаемых)"), editor);
    wrapped->setWordWrap(true);
    wrapped->setGeometry(46, 344, 83, 69);
    QListWidget* types = list({128, 274, 117, 37}, true);
    types->addItems({QStringLiteral("Простой"), QStringLiteral("Порождаемый")});
    (new QLabel(QStringLiteral("Тип факта"), editor))->move(72, 270);
    Button(editor, QStringLiteral("Удалить"), {256, 210, 83, 29});
    Button(editor, QStringLiteral("Закрыть"), {256, 316, 83, 29});
    Button(editor, QStringLiteral("Удалить"), {282, 248, 83, 29});
    // Just holds the outermost controls: the right-hand list ends at 206 + 185 = 391, and the
    // lowest controls end at 445.
    editor->setFixedSize(392, 449);
    editor->move(236, 179);
    return editor;
}

QDialog* About(const QPixmap& picture)
{
    auto* about = new QDialog;
    about->setWindowTitle(QStringLiteral("О программе..."));
    auto* image = new QLabel(about);
    image->setPixmap(picture);
    image->setGeometry(0, 0, 230, 185);
    about->setFixedSize(230, 185);
    Centre(about);
    return about;
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before QApplication, which chooses its platform plugin while being constructed.
    firstframe::PreferOffscreen();
    QApplication application(argc, argv);
    // The windows' face where "MS Sans Serif" is missing, as the program asks for it.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
            QStringLiteral("DejaVu Sans Condensed")});
    // Set before the first widget is created, so that the widgets start with this face.
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    const QPixmap picture = Picture();
    auto* splash = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setPixmap(picture);
    splash->setFixedSize(230, 185);
    Centre(splash);
    splash->show();
    // show() alone leaves painting to the event loop, which is not running yet; repaint() paints
    // at once, and the call after it handles pending events other than the user's.
    splash->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QMainWindow* window = MainWindow();
    QDialog* editor = Editor();
    QDialog* about = About(picture);
    delete splash;
    // Set up before show(), so that it is already there when the first frame comes.
    firstframe::TFirstFrame watch(window);
    window->show();
    // The status is kept so that the windows can be deleted while the application object still
    // exists, as Qt requires of widgets.
    const int status = application.exec();
    delete about;
    delete editor;
    delete window;
    return status;
}
