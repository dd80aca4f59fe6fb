/*
 * Turns an IPv4 network, a list of segments and an optional IPv6 prefix into a table of subnets,
 * again at each change of text. The constructor puts the inputs beside the result and the table
 * below them, then connects the signals and fills the page once. Recompute reads the three inputs,
 * shows their messages and goes on to the plan only when all three are good.
 */
#include "ippage.h"

#include "calculator/ipplan.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace calcwindow {

using namespace calculator;

namespace {

// The order must match the cells array in Recompute, which fills the columns by position. IPv6 has
// to stay last, since Recompute hides the last column when no prefix is given.
const char* const Columns[] = {"Сегмент", "Узлов", "Префикс", "Маска", "Сеть", "Первый узел", "Последний узел",
    "Широковещательный", "IPv6"};

} // namespace

TIpPage::TIpPage(QWidget* parent)
    : QWidget(parent)
{
    QFormLayout* form = AddForm(this, QStringLiteral("Адреса"));
    // Captions above their fields: the list of segments wants the width.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    Network = TEditField(form, QStringLiteral("Сеть IPv4"), QStringLiteral("192.168.1.0/24"));
    auto* segmentsRow = new QWidget(form->parentWidget());
    auto* segmentsColumn = new QVBoxLayout(segmentsRow);
    segmentsColumn->setContentsMargins(0, 0, 0, 0);
    Segments = new QPlainTextEdit(QStringLiteral("Офис 50\nБухгалтерия 20\nСерверы 10\n"), segmentsRow);
    Segments->setTabChangesFocus(true);
    Segments->setAccessibleName(QStringLiteral("Сегменты: имя и число узлов, по одному в строке"));
    Segments->setFixedHeight(Segments->fontMetrics().lineSpacing() * 6 + 8);
    SegmentsMessage = MessageLabel(segmentsRow);
    SegmentsMessage->setAccessibleName(QStringLiteral("Сегменты: ошибка"));
    segmentsColumn->addWidget(Segments);
    segmentsColumn->addWidget(SegmentsMessage);
    auto* segmentsLabel = new QLabel(QStringLiteral("Сегменты: имя и число узлов, по одному в строке"), form->parentWidget());
    segmentsLabel->setBuddy(Segments);
    form->addRow(segmentsLabel, segmentsRow);
    Ipv6 = TEditField(form, QStringLiteral("Префикс IPv6, /48 или /56 (необязательно)"), QString());
    Ipv6.Edit->setPlaceholderText(QStringLiteral("например 2001:db8:abcd::/48"));

    Table = new QTableWidget(0, int(std::size(Columns)), this);
    QStringList headers;
    for (const char* column : Columns)
        headers << QString::fromUtf8(column);
    Table->setHorizontalHeaderLabels(headers);
    Table->setAccessibleName(QStringLiteral("План адресов"));
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setTabKeyNavigation(false);
    Table->verticalHeader()->hide();
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->horizontalHeader()->setStretchLastSection(true);
    Result = new TResultView(this);

    auto* top = new QHBoxLayout;
    top->addWidget(form->parentWidget(), 1);
    top->addWidget(Result, 1);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(top);
    rows->addWidget(Table, 1);
    TabOrder({Network.Edit, Segments, Ipv6.Edit, Result, Table});

    // Connected once everything exists, because Recompute touches the inputs, the table and the
    // result alike. The starting texts were set earlier and raise no signal here, hence the call
    // at the end.
    connect(Network.Edit, &QLineEdit::textChanged, this, [this] { Recompute(); });
    connect(Ipv6.Edit, &QLineEdit::textChanged, this, [this] { Recompute(); });
    connect(Segments, &QPlainTextEdit::textChanged, this, [this] { Recompute(); });
    Recompute();
}

void TIpPage::Recompute()
{
    // All three inputs are read before any return, so that each faulty one shows its message at
    // the same time.
    const auto network = ReadIpv4Network(Network.Edit->text().toStdString());
    Network.Show(network.Message);
    const auto segments = ReadSegments(Segments->toPlainText().toStdString());
    SegmentsMessage->setText(Text(segments.Message));
    SegmentsMessage->setVisible(!segments.Ok);
    Segments->setAccessibleDescription(Text(segments.Message));
    const std::string ipv6Text = Ipv6.Edit->text().trimmed().toStdString();
    // A blank prefix counts as good with an empty message, which also clears a message left by
    // earlier text.
    const auto ipv6 = ipv6Text.empty() ? TRead<TIpv6Prefix>{true, {}, {}} : ReadIpv6Prefix(ipv6Text);
    Ipv6.Show(ipv6.Message);
    // Emptied before the early returns, so that neither a bad field nor a failed plan leaves old
    // rows beside the new message.
    Table->setRowCount(0);
    if (!network.Ok || !segments.Ok || !ipv6.Ok) {
        Result->ShowIncomplete();
        return;
    }
    TIpPlan plan = PlanIpv4(network.Value, segments.Value);
    if (plan.Ok && !ipv6Text.empty())
        AddIpv6(plan, ipv6.Value);
    Table->setColumnHidden(int(std::size(Columns)) - 1, ipv6Text.empty());
    if (!plan.Ok) {
        Result->Show(plan.Message, plan.How);
        return;
    }
    // The rows must exist before setItem, which needs a valid position. The table owns its items
    // and deletes them when their rows go.
    Table->setRowCount(int(plan.Subnets.size()));
    for (int row = 0; row < int(plan.Subnets.size()); ++row) {
        const TSubnet& s = plan.Subnets[std::size_t(row)];
        // One cell for each entry of Columns, in the same order. Hosts stands against Usable: 50
        // and 62 read «50 из 62».
        const std::string cells[] = {s.Name, std::to_string(s.Hosts) + " из " + std::to_string(s.Usable),
            "/" + std::to_string(s.Prefix), s.Mask, s.Network, s.First, s.Last, s.Broadcast, s.Ipv6};
        for (int column = 0; column < int(std::size(cells)); ++column)
            Table->setItem(row, column, new QTableWidgetItem(Text(cells[column])));
    }
    Result->Show("Сегментов: " + std::to_string(plan.Subnets.size()) + ", занято адресов " + std::to_string(plan.Needed)
            + ", свободно " + std::to_string(plan.Free) + ".",
        plan.How);
}

} // namespace calcwindow
