#pragma once
// «IP-план»: an IPv4 network and its segments, optionally an IPv6 prefix, and the table
// of subnets allocated largest first.

#include "fields.h"

#include <QPlainTextEdit>
#include <QTableWidget>

namespace calcwindow {

class TIpPage : public QWidget {
public:
    explicit TIpPage(QWidget* parent = nullptr);
    void Recompute();

    TEditField Network;
    QPlainTextEdit* Segments = nullptr;
    QLabel* SegmentsMessage = nullptr;
    TEditField Ipv6;
    QTableWidget* Table = nullptr;
    TResultView* Result = nullptr;
};

} // namespace calcwindow
