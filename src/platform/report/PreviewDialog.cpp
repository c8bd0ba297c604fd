#include "platform/report/PreviewDialog.h"

#include "platform/report/Export.h"
#include "platform/report/PageStore.h"
#include "platform/report/Painter.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

PreviewDialog::PreviewDialog(Document doc, QWidget* parent) : QDialog(parent), m_doc(std::move(doc))
{
    setWindowTitle(m_doc.title.trimmed().isEmpty() ? QStringLiteral("Visualização de impressão")
                                         : QStringLiteral("Visualização de impressão - ") + m_doc.title.simplified());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* bar = new QHBoxLayout;
    auto tool = [&](const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        bar->addWidget(b);
        return b;
    };
    m_first = tool(QStringLiteral("|<"), QStringLiteral("Primeira página"));
    m_prev = tool(QStringLiteral("<"), QStringLiteral("Página anterior"));
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    m_next = tool(QStringLiteral(">"), QStringLiteral("Próxima página"));
    m_last = tool(QStringLiteral(">|"), QStringLiteral("Última página"));
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    m_zoomBox = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoomBox->addItem(QStringLiteral("Largura da página"), 0.0);
    m_zoomBox->setCurrentIndex(2);
    bar->addWidget(m_zoomBox);
    bar->addStretch();
    auto* printButton = new QPushButton(QStringLiteral("&Imprimir"), this);
    auto* exportButton = new QPushButton(QStringLiteral("&Exportar"), this);
    auto* closeButton = new QPushButton(QStringLiteral("&Fechar"), this);
    bar->addWidget(printButton);
    bar->addWidget(exportButton);
    bar->addWidget(closeButton);
    m_bar = bar;
    m_close = closeButton;

    m_view = new QLabel;
    m_view->setAlignment(Qt::AlignCenter);
    m_view->installEventFilter(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(m_prev, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { showPage(m_doc.pageCount() - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
            [this](int i) {
                const double z = m_zoomBox->itemData(i).toDouble();
                setZoom(z > 0 ? z : fitWidthZoom());
            });
    connect(printButton, &QPushButton::clicked, this, [this] {
        if (m_printAction)
            m_printAction();
        else
            printDocument();
    });
    connect(exportButton, &QPushButton::clicked, this, &PreviewDialog::exportDocument);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 760);
    render();
    if (const auto& add = standardOutputs())
        add(*this);
}

std::function<void(PreviewDialog&)>& PreviewDialog::standardOutputs()
{
    static std::function<void(PreviewDialog&)> add;
    return add;
}

void PreviewDialog::setStandardOutputs(std::function<void(PreviewDialog&)> add)
{
    standardOutputs() = std::move(add);
}

QPushButton* PreviewDialog::addOutput(const QString& caption, std::function<void()> action)
{
    auto* b = new QPushButton(caption, this);
    m_bar->insertWidget(m_bar->indexOf(m_close), b);
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    return b;
}

void PreviewDialog::showPage(int page)
{
    page = std::clamp(page, 0, std::max(0, m_doc.pageCount() - 1));
    if (page == m_page && m_view->pixmap().isNull() == false)
        return;
    m_page = page;
    render();
}

void PreviewDialog::setZoom(double factor)
{
    m_zoom = std::clamp(factor, 0.1, 8.0);
    const int idx = m_zoomBox->findData(m_zoom);
    if (idx >= 0 && idx != m_zoomBox->currentIndex()) {
        QSignalBlocker block(m_zoomBox);
        m_zoomBox->setCurrentIndex(idx);
    }
    render();
}

double PreviewDialog::fitWidthZoom() const
{
    const double pagePx = m_doc.page.paperSize().width() / 25.4 * 96.0;
    const int room = m_scroll->viewport()->width() - 24;
    return pagePx > 0 && room > 0 ? room / pagePx : 1.0;
}

void PreviewDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // A page wider than the window at actual size (a landscape report on a small screen)
    // opens at the page's width, so that its right edge is not cut off.
    const double pagePx = m_doc.page.paperSize().width() / 25.4 * 96.0;
    if (pagePx > m_scroll->viewport()->width() - 24)
        m_zoomBox->setCurrentIndex(m_zoomBox->findData(0.0));
}

void PreviewDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: showPage(m_page + 1); return;
    case Qt::Key_PageUp: showPage(m_page - 1); return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(m_doc.pageCount() - 1);
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

std::optional<PlacedElement> PreviewDialog::textAt(const QPointF& mm) const
{
    const auto page = m_doc.pageAt(m_page);
    if (!page)
        return std::nullopt;
    // The last drawn is the one on top.
    for (auto b = page->bands.rbegin(); b != page->bands.rend(); ++b)
        for (auto e = b->elements.rbegin(); e != b->elements.rend(); ++e)
            if (!e->text.isEmpty() && e->element.kind != ElementKind::Barcode
                && e->element.rect.normalized().adjusted(-0.3, -0.3, 0.3, 0.3).contains(mm))
                return *e;
    return std::nullopt;
}

bool PreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::MouseButtonDblClick && m_textAction) {
        // The page is centred in the view at the zoom's scale.
        const QSizeF shown = m_view->pixmap().deviceIndependentSize();
        const QPointF origin((m_view->width() - shown.width()) / 2, (m_view->height() - shown.height()) / 2);
        const QPointF at = (static_cast<QMouseEvent*>(event)->position() - origin) * 25.4 / (96.0 * m_zoom);
        if (const auto text = textAt(at)) {
            m_textAction(*text);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PreviewDialog::render()
{
    const double dpi = 96.0 * m_zoom * devicePixelRatioF();
    QImage img = renderPage(m_doc, m_page, dpi);
    img.setDevicePixelRatio(devicePixelRatioF());
    m_view->setPixmap(QPixmap::fromImage(img));
    updateControls();
}

void PreviewDialog::updateControls()
{
    const int n = std::max(1, m_doc.pageCount());
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(n));
    m_first->setEnabled(m_page > 0);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < n - 1);
    m_last->setEnabled(m_page < n - 1);
}

QString PreviewDialog::suggestedFileName(const QString& title)
{
    // What no file name holds, on this system or on the office's shares: a folder separator
    // ("FUNCIONÁRIOS/SALÁRIO" would name a folder that does not exist), the characters other
    // systems refuse, and control characters. Each run of them becomes one hyphen.
    static const QString proibidos = QStringLiteral("/\\:*?\"<>|");
    QString nome;
    nome.reserve(title.size());
    for (const QChar c : title) {
        if (proibidos.contains(c) || c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator) {
            if (!nome.endsWith(QLatin1Char('-')))
                nome += QLatin1Char('-');
        } else {
            nome += c;
        }
    }
    nome = nome.simplified();
    // No name of dots alone ("." and ".." are folders), no hidden file, no trailing dot or blank.
    while (nome.startsWith(QLatin1Char('.')) || nome.startsWith(QLatin1Char('-')) || nome.startsWith(QLatin1Char(' ')))
        nome.remove(0, 1);
    while (nome.endsWith(QLatin1Char('.')) || nome.endsWith(QLatin1Char('-')) || nome.endsWith(QLatin1Char(' ')))
        nome.chop(1);
    // A name the file systems take whole (255 bytes), with room for the suffix.
    while (nome.toUtf8().size() > 200)
        nome.chop(1);
    return nome.isEmpty() ? QStringLiteral("relatorio") : nome;
}

void PreviewDialog::printDocument()
{
    QPrinter printer(QPrinter::HighResolution);
    // The job's name is the report's title made a file name: the print dialog proposes it for
    // "Imprimir em arquivo (PDF)".
    const QString nome = suggestedFileName(m_doc.title);
    printer.setDocName(nome);
    printer.setFromTo(1, std::max(1, m_doc.pageCount()));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // The dialog proposes a file of that name only on some window systems and otherwise a folder
    // it then refuses: the proposal is made here, in the home folder, on every one.
    if (auto* arquivo = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        arquivo->setText(QDir(QDir::homePath()).filePath(nome + QStringLiteral(".pdf")));
    dialog.setMinMax(1, std::max(1, m_doc.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!print(m_doc, printer, &error))
        QMessageBox::warning(this, QStringLiteral("Atenção"), error);
}

bool PreviewDialog::exportTo(const QString& path, QString* error, const Progress* progress)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"pdf")
        return writePdf(m_doc, path, error, progress);
    if (suffix == u"xlsx")
        return writeXlsx(m_doc, path, error, progress);
    if (suffix == u"html" || suffix == u"htm")
        return writeHtml(m_doc, path, error, progress);
    if (suffix == u"txt")
        return writeText(m_doc, path, error, {}, progress);
    if (suffix == u"rtf")
        return writeRtf(m_doc, path, error, progress);
    if (error)
        *error = QStringLiteral("Formato de arquivo não suportado: %1").arg(suffix);
    return false;
}

QStringList PreviewDialog::exportFilters()
{
    return {QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("Planilha Excel (*.xlsx)"),
            QStringLiteral("Página da Web (*.html)"), QStringLiteral("Texto (*.txt)"),
            QStringLiteral("Formato RichText (*.rtf)")};
}

void PreviewDialog::exportDocument()
{
    QString selected;
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Exportar relatório"),
        QDir(QDir::homePath()).filePath(suggestedFileName(m_doc.title) + QStringLiteral(".pdf")),
        exportFilters().join(QStringLiteral(";;")),
        &selected);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty()) {
        if (selected.contains(QStringLiteral("xlsx")))
            path += QStringLiteral(".xlsx");
        else if (selected.contains(QStringLiteral("html")))
            path += QStringLiteral(".html");
        else if (selected.contains(QStringLiteral("txt")))
            path += QStringLiteral(".txt");
        else if (selected.contains(QStringLiteral("rtf")))
            path += QStringLiteral(".rtf");
        else
            path += QStringLiteral(".pdf");
    }
    // Long documents: the pages written, and "Cancelar" (which leaves no file).
    QProgressDialog wait(QStringLiteral("Exportando o relatório..."), QStringLiteral("Cancelar"), 0,
                         std::max(1, m_doc.pageCount()), this);
    wait.setWindowTitle(QStringLiteral("Exportar relatório"));
    wait.setWindowModality(Qt::WindowModal);
    wait.setMinimumDuration(500);
    const Progress progress{[&wait](int done, int total) {
        if (total > 0 && wait.maximum() != total)
            wait.setMaximum(total);
        wait.setValue(std::min(done, wait.maximum()));
        return !wait.wasCanceled();
    }};
    QString error;
    const bool written = exportTo(path, &error, &progress);
    wait.reset();
    if (!written) {
        if (error != cancelledText())
            QMessageBox::warning(this, QStringLiteral("Atenção"), error);
    } else
        QMessageBox::information(this, QStringLiteral("Zevor Ozoze"), QStringLiteral("Relatório exportado com sucesso."));
}

void PreviewDialog::preview(const Report& report, const DataSource& data, QWidget* parent,
                            std::function<void(const PlacedElement&)> textAction)
{
    // The pages go to a temporary file; where the system's temporary folder takes no file,
    // they stay in memory as they always did.
    Document doc;
    try {
        doc = report::layout(report, data, nullptr, PageStorage::TemporaryFile);
    } catch (const PageStoreError&) {
        doc = report::layout(report, data);
    }
    PreviewDialog dialog(std::move(doc), parent);
    dialog.setTextAction(std::move(textAction));
    dialog.exec();
}

} // namespace report
