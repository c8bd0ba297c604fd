#pragma once

#include "platform/report/Layout.h"
#include "platform/report/Progress.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QLabel;
class QScrollArea;
class QToolButton;

namespace report {

// The print preview: pages through the document, zooms, prints and exports it
// (PDF, spreadsheet, HTML, text).
class PreviewDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewDialog(Document doc, QWidget* parent = nullptr);

    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }
    const Document& document() const { return m_doc; }

    void showPage(int page);
    void setZoom(double factor); // 1.0 = actual size on a 96 dpi screen
    // Exports by file suffix (.pdf, .xlsx, .html, .txt); shows nothing, returns the error.
    // With a progress, reports the pages written and stops when asked (no file left).
    bool exportTo(const QString& path, QString* error, const Progress* progress = nullptr);
    // What "Imprimir" does instead of the print dialog (a text listing sends its own byte
    // stream to its printer's queue); an empty action restores the print dialog.
    void setPrintAction(std::function<void()> action) { m_printAction = std::move(action); }
    // A further output of the document (a button before "Fechar" that runs `action`).
    QPushButton* addOutput(const QString& caption, std::function<void()> action);
    // The print dialog, then the pages through the painter.
    void printDocument();

    // Lays the report out and shows the preview modally.
    static void preview(const Report& report, const DataSource& data, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    double fitWidthZoom() const;
    void updateControls();
    void exportDocument();

    Document m_doc;
    std::function<void()> m_printAction;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_shown = false;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_prev = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QHBoxLayout* m_bar = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace report
