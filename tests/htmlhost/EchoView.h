// A view that intercepts "app:" addresses and reports each command.
#pragma once

#include "htmlhost/RHtmlView.h"

#include <QByteArray>

class CEchoView : public RHtmlView {
    Q_OBJECT
public:
    using RHtmlView::RHtmlView;
    int m_nNavigations = 0; // every navigation the view was asked about

signals:
    void command(const QByteArray& text);

protected:
    void OnBeforeNavigate2(const std::string& address, unsigned flags, const std::string& targetFrame,
                           const QByteArray& postedData, const std::string& headers, bool& cancel) override {
        ++m_nNavigations;
        InterceptAppCommand(address, cancel);
        RHtmlView::OnBeforeNavigate2(address, flags, targetFrame, postedData, headers, cancel);
    }
    void OnAppCommand(const std::string& text) override { emit command(QByteArray::fromStdString(text)); }
};
