// The help viewer as a user meets it: the real frame on the real engine,
// waited for until its first page is in.
#pragma once

#include "help/FlatToolBar.h"
#include "help/HelpTexts.h"
#include "help/MainFrame.h"
#include "help/MainHtmlView.h"
#include "tests/htmlhost/WebTest.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace helptest {

inline const QString FIRST_PAGE = QString::fromLatin1(help::FIRST_PAGE);

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = std::make_unique<help::CMainFrame>();
        ASSERT_TRUE(m_frame->Create());
        QSignalSpy completed(View(), &RHtmlView::documentComplete);
        m_frame->show();
        ASSERT_TRUE(webtest::WaitForPage(*View(), completed, FIRST_PAGE));
        ASSERT_TRUE(webtest::WaitForLayout(*View()));
    }

    help::CMainHtmlView* View() const { return m_frame->HtmlView(); }
    QAction* Command(int id) const { return m_frame->ToolBar()->CommandAction(id); }

    // Presses a toolbar button with the mouse and waits for the page it
    // should bring.
    bool PressAndWait(int index, const QString& page) {
        QSignalSpy completed(View(), &RHtmlView::documentComplete);
        QTest::mouseClick(m_frame->ToolBar()->Button(index), Qt::LeftButton);
        return webtest::WaitForPage(*View(), completed, page);
    }

    // Clicks the first element matching selector (scrolled into sight first)
    // and waits for the page.
    bool ClickAndWait(const QString& selector, const QString& page) {
        webtest::RunScript(*View(),
                           QStringLiteral("document.querySelector(%1).scrollIntoView({block: 'center'});")
                               .arg(webtest::JsString(selector)));
        QSignalSpy completed(View(), &RHtmlView::documentComplete);
        QTest::mouseClick(webtest::InputWidget(*View()), Qt::LeftButton, Qt::NoModifier,
                          FirstLineOf(selector));
        return webtest::WaitForPage(*View(), completed, page) && webtest::WaitForLayout(*View());
    }

    // The centre of the element's first line box: a link that wraps has
    // nothing at the centre of its bounding box.
    QPoint FirstLineOf(const QString& selector) {
        const QVariantList box =
            webtest::RunScript(
                *View(), QStringLiteral("(function(){var r=document.querySelector(%1).getClientRects()[0];"
                                        "return [r.left + r.width / 2, r.top + r.height / 2];})()")
                             .arg(webtest::JsString(selector)))
                .toList();
        if (box.size() != 2) return QPoint(-1, -1);
        return QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble()));
    }

    // Clicks the link of the contents page that leads to page.
    bool FollowLink(const QString& page) {
        return ClickAndWait(QStringLiteral("a[href=\"%1\"]").arg(page), page);
    }

    std::unique_ptr<help::CMainFrame> m_frame;
};

} // namespace helptest
