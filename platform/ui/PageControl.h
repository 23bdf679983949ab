#pragma once

#include <QWidget>

// A row of dots, one per page, the current one filled.
class PageControl : public QWidget
{
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);
    void setNumberOfPages(int pages);
    int numberOfPages() const { return m_pages; }
    void setCurrentPage(int page);
    int currentPage() const { return m_current; }

signals:
    void valueChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_pages = 0;
    int m_current = 0;
};
