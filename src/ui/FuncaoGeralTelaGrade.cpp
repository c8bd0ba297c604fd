#include "ui/FuncaoGeralTelaGrade.h"

#include "data/FuncaoGeralArquivos.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/Field.h"
#include "ui/DBGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionHeader>

#include <exception>

namespace ui {

namespace {
namespace grade_impl {

// The dynamic property of a grid's header that lists the blue titles.
constexpr const char* kBlueTitles = "zzTitulosAzuis";
// The name of the dataset's child that keeps its sort indexes.
const QString kSortState = QStringLiteral("zzOrdenacaoGrade");

// The sort indexes of one dataset, kept as its child.
class SortState final : public QObject
{
public:
    explicit SortState(QObject* parent) : QObject(parent) { setObjectName(kSortState); }
    FuncaoGeral::OrdenacaoGrade ordenacao;
};

SortState& sortStateOf(ds::Dataset& dataset)
{
    for (QObject* child : dataset.children())
        if (auto* s = dynamic_cast<SortState*>(child))
            return *s;
    return *new SortState(&dataset);
}

QList<int> blueTitles(const QWidget* header)
{
    QList<int> out;
    for (const QVariant& v : header->property(kBlueTitles).toList())
        out << v.toInt();
    return out;
}

// Paints the titles listed in the header's property in blue and the others
// in the window-text colour. One instance serves every grid header.
class TitleColourStyle final : public QProxyStyle
{
public:
    explicit TitleColourStyle(QStyle* base) : QProxyStyle(base) {}

    void drawControl(ControlElement element, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override
    {
        if (element == CE_HeaderLabel && w && w->property(kBlueTitles).isValid()) {
            if (const auto* v2 = qstyleoption_cast<const QStyleOptionHeaderV2*>(opt)) {
                QStyleOptionHeaderV2 copy(*v2);
                recolour(copy, w);
                QProxyStyle::drawControl(element, &copy, p, w);
                return;
            }
            if (const auto* v1 = qstyleoption_cast<const QStyleOptionHeader*>(opt)) {
                QStyleOptionHeader copy(*v1);
                recolour(copy, w);
                QProxyStyle::drawControl(element, &copy, p, w);
                return;
            }
        }
        QProxyStyle::drawControl(element, opt, p, w);
    }

    static QColor colourOf(const QWidget* header, int section)
    {
        return blueTitles(header).contains(section) ? QColor(Qt::blue)
                                                    : header->palette().color(QPalette::WindowText);
    }

private:
    static void recolour(QStyleOptionHeader& o, const QWidget* w)
    {
        const QColor c = colourOf(w, o.section);
        for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
            o.palette.setColor(role, c);
    }
};

QStyle* titleColourStyle()
{
    static QPointer<TitleColourStyle> style;
    if (!style) {
        QStyle* base = QStyleFactory::create(QApplication::style()->name());
        style = new TitleColourStyle(base);
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

void paintTitles(DBGrid& grid, const std::vector<bool>& blue)
{
    QHeaderView* header = grid.horizontalHeader();
    QVariantList list;
    for (int c = 0; c < int(blue.size()); ++c)
        if (blue[std::size_t(c)])
            list << c;
    header->setProperty(kBlueTitles, list);
    if (header->style() != titleColourStyle())
        header->setStyle(titleColourStyle());
    header->viewport()->update();
}

} // namespace grade_impl
} // namespace

bool Grid_Ordena_e_PintaTitulo(DBGrid& grid, int coluna)
{
    ds::DatasetModel* model = grid.datasetModel();
    ds::Dataset* dataset = model ? model->dataset() : nullptr;
    if (!dataset || !dataset->isActive())
        return false;
    const ds::Field* field = model->fieldAt(coluna);
    if (!field || field->isCalculated())
        return false;

    QStringList colunas;
    for (int c = 0; c < model->columnCount(); ++c)
        colunas << model->fieldAt(c)->name();

    auto& state = grade_impl::sortStateOf(*dataset);
    FuncaoGeral::OrdenacaoGrade::Resultado r = state.ordenacao.clicar(colunas, coluna, true, false);
    if (!r.agiu)
        return false;
    try {
        dataset->sortBy(r.indice, r.descendente);
    } catch (...) {
        // The field cannot order the rows: back to the order they were read
        // in. A dataset that refuses even that raises the first failure.
        const std::exception_ptr first = std::current_exception();
        try {
            dataset->clearSort();
        } catch (...) {
            std::rethrow_exception(first);
        }
        r.destacadas.assign(r.destacadas.size(), false);
    }
    grade_impl::paintTitles(grid, r.destacadas);
    return true;
}

QList<int> TitulosDestacados(const DBGrid& grid)
{
    return grade_impl::blueTitles(grid.horizontalHeader());
}

QColor CorTitulo(const DBGrid& grid, int coluna)
{
    return grade_impl::TitleColourStyle::colourOf(grid.horizontalHeader(), coluna);
}

} // namespace ui
