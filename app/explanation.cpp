/*
 * Renders the account of the last consultation as HTML in a read-only text browser. ShowAccount
 * fetches the explanation anew on each call, has it worded as lines of cells and passes these to
 * AccountHtml, which folds them into paragraphs and tables. The window does not follow later
 * consultations by itself, so ShowAccount has to be called again after each change.
 */
#include "explanation.h"

#include "inference/explain.h"
#include "platform/application.h"

#include <QVBoxLayout>

TFmExplanation* FmExplanation = nullptr;

namespace {

// Texts of the account go through here before they join the markup, so that a name with "<" or "&"
// shows as written.
QString Escaped(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

// The worded account as rich text: a paragraph a line, indented by its depth, the
// question and the headings in bold, and the rows of the hypothesis table as a table,
// numbers to the right.
QString AccountHtml(const std::vector<inference::TLine>& lines)
{
    QString html;
    bool inTable = false;
    for (const inference::TLine& line : lines) {
        if (line.Cells.size() > 1) {
            // The first row of a run of lines with several cells becomes the header; the rows
            // after it find inTable set and get td cells.
            const bool header = !inTable;
            if (header)
                html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
            inTable = true;
            html += QStringLiteral("<tr>");
            for (std::size_t c = 0; c < line.Cells.size(); ++c)
                html += QStringLiteral("<%1 align=\"%2\">%3</%1>")
                            .arg(header ? QStringLiteral("th") : QStringLiteral("td"),
                                c == 0 ? QStringLiteral("left") : QStringLiteral("right"), Escaped(line.Cells[c]));
            html += QStringLiteral("</tr>");
            continue;
        }
        if (inTable)
            html += QStringLiteral("</table>");
        inTable = false;
        // The question and each heading of a part stand out, a heading a little apart.
        const std::string& text = line.Cells.front();
        // A line with Indent 0 that ends in ":" is a heading. html is empty only for the first
        // line, which is how the question turns bold without a colon.
        const bool heading = line.Indent == 0 && !text.empty() && text.back() == ':';
        const bool strong = heading || html.isEmpty();
        // Indent 2 gives a left margin of 3em. The texts go in through one arg call, which fills
        // the markers in a single pass, so a "%1" inside a name stays as it is.
        html += QStringLiteral("<p style=\"margin: %1em 0 0 %2em\">%3%4%5</p>")
                    .arg(heading ? QStringLiteral("0.5") : QStringLiteral("0"), QString::number(1.5 * line.Indent),
                        strong ? QStringLiteral("<b>") : QString(), Escaped(text),
                        strong ? QStringLiteral("</b>") : QString());
    }
    // Closes a table that runs to the last line, which no following paragraph has ended.
    if (inTable)
        html += QStringLiteral("</table>");
    return html;
}

} // namespace

TFmExplanation::TFmExplanation(QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
              | Qt::WindowMinMaxButtonsHint)
{
    setWindowTitle(QStringLiteral("Объяснение"));
    setModal(false);
    setFont(QFont(platform::WindowsFace(), 8));
    Memo1 = new QTextBrowser(this);
    Memo1->setAccessibleName(QStringLiteral("Как получен ответ"));
    Memo1->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    resize(640, 460);
}

TFmExplanation::~TFmExplanation()
{
    // Clears the global pointer whether the owner or a direct delete destroys the window; a
    // pointer to another instance is kept.
    if (FmExplanation == this)
        FmExplanation = nullptr;
}

void TFmExplanation::ShowAccount()
{
    const inference::TExplanation* explanation = inference::Explanation();
    if (explanation == nullptr) {
        Memo1->setPlainText(QString::fromUtf8(inference::RussianWords.None));
        return;
    }
    Memo1->setHtml(AccountHtml(inference::Lines(*explanation, inference::RussianWords, inference::WindowTitle)));
}
