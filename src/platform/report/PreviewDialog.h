#pragma once

#include "platform/report/Layout.h"
#include "platform/report/Progress.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QLabel;
class QScrollArea;
class QToolButton;

namespace report {

// The print preview: pages through the document, zooms, prints and exports it
// (PDF, spreadsheet, HTML, text, rich text).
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
    // Exports by file suffix (.pdf, .xlsx, .html, .txt, .rtf); shows nothing, returns the error.
    // With a progress, reports the pages written and stops when asked (no file left).
    bool exportTo(const QString& path, QString* error, const Progress* progress = nullptr);
    // The formats "Exportar" offers, as its file dialog lists them.
    static QStringList exportFilters();
    // What "Imprimir" does instead of the print dialog (a text listing sends its own byte
    // stream to its printer's queue); an empty action restores the print dialog.
    void setPrintAction(std::function<void()> action) { m_printAction = std::move(action); }
    // What a double click on a printed text of the page does (the audit report shows the
    // clicked value whole); none by default.
    void setTextAction(std::function<void(const PlacedElement&)> action) { m_textAction = std::move(action); }
    // The printed text at a point of the page shown, in mm on the sheet; null where none is.
    std::optional<PlacedElement> textAt(const QPointF& mm) const;
    // A further output of the document (a button before "Fechar" that runs `action`).
    QPushButton* addOutput(const QString& caption, std::function<void()> action);
    // Outputs every preview offers from its creation on, added by a layer above this one
    // (the program offers the dot-matrix draft, "Matricial", in every report preview).
    // An empty function offers none.
    static void setStandardOutputs(std::function<void(PreviewDialog&)> add);
    // The print dialog, then the pages through the painter.
    void printDocument();
    // A report's title made a file name (no suffix): no folder separator, none of the
    // characters a file name cannot hold, never empty. Print-to-file and export propose it.
    static QString suggestedFileName(const QString& title);

    // Lays the report out and shows the preview modally.
    // With a text action, a double click on a printed text runs it (setTextAction).
    static void preview(const Report& report, const DataSource& data, QWidget* parent = nullptr,
                        std::function<void(const PlacedElement&)> textAction = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static std::function<void(PreviewDialog&)>& standardOutputs();
    void render();
    double fitWidthZoom() const;
    void updateControls();
    void exportDocument();

    Document m_doc;
    std::function<void()> m_printAction;
    std::function<void(const PlacedElement&)> m_textAction;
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
