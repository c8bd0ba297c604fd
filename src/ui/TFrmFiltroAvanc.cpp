#include "ui/TFrmFiltroAvanc.h"

#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "ui/DBGrid.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace ui {

namespace {
namespace filtroavanc_impl {

struct PageDef
{
    const char* title;
    const char* edit;
    const char* label;
    const char* list;
    const char* combo;
    const char* key;
};

const PageDef kPages[TFrmFiltroAvanc::NumPaginas] = {
    {"Selecionar Funcionários", "EMatric", "LFunc", "LVFunc", "CBBFUN", "TBLVINCFUNC"},
    {"Selecionar Órgãos", "EOrg", "LOrg", "LVOrg", "CBBORG", "tblOrgao"},
    {"Selecionar Setores", "ESet", "LSet", "LVSet", "CBBSET", "tblSetor"},
    {"Selecionar Fontes", "EFonte", "LFonte", "LVFON", "CBBFON", "tblFonte"},
    {"Selecionar Lotações", "ELot", "LLot", "LVLOT", "CBBLOT", "tblLotacao"},
    {"Selecionar Depto's", "EDepto", "LDepto", "LVDEP", "CBBDEP", "tblDepartamento"},
    {"Selecionar Cargos", "ECar", "LCar", "LVCar", "CBBCAR", "tblCargos"},
};

// A bond's registration: digits only. Every other page: a whole number.
bool codigoValido(TFrmFiltroAvanc::Pagina p, const QString& code)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,9}$"));
    return (p == TFrmFiltroAvanc::Func ? digits : number).match(code).hasMatch();
}

QString listaSql(TFrmFiltroAvanc::Pagina p, const QStringList& codes, bool exclude)
{
    if (codes.isEmpty())
        return QString();
    QStringList items;
    for (const QString& c : codes)
        items << (p == TFrmFiltroAvanc::Func ? QLatin1Char('\'') + c + QLatin1Char('\'') : c);
    return (exclude ? QStringLiteral("not in(") : QStringLiteral("in(")) + items.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace filtroavanc_impl
} // namespace

TFrmFiltroAvanc::TFrmFiltroAvanc(const FormSearchContext& busca, QWidget* parent)
    : QDialog(parent), m_busca(busca)
{
    using namespace filtroavanc_impl;
    setObjectName(QStringLiteral("FrmFiltroAvanc"));
    setWindowTitle(QStringLiteral("Filtro Avançado"));
    m_busca.nomeform = QStringLiteral("FILTROAVANC");

    Paginas = new QTabWidget(this);
    for (int i = 0; i < NumPaginas; ++i) {
        const PageDef& def = kPages[i];
        const Pagina p = Pagina(i);
        auto* page = new QWidget(Paginas);
        PaginaUi ui;
        ui.edit = new QLineEdit(page);
        ui.edit->setObjectName(QString::fromLatin1(def.edit));
        ui.edit->setMaxLength(15);
        ui.label = new QLabel(page);
        ui.label->setObjectName(QString::fromLatin1(def.label));
        ui.lista = new QTreeWidget(page);
        ui.lista->setObjectName(QString::fromLatin1(def.list));
        ui.lista->setRootIsDecorated(false);
        mostrarTextoCortado(ui.lista);
        ui.lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
        ui.lista->setHeaderLabels(p == Func ? QStringList{QStringLiteral("Matrícula"), QStringLiteral("Nome")}
                                            : QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")});
        ui.tipo = new QComboBox(page);
        ui.tipo->setObjectName(QString::fromLatin1(def.combo));
        ui.tipo->addItems({QStringLiteral("Seleção"), QStringLiteral("Deselecão")});
        ui.tipo->setCurrentIndex(-1);
        ui.adicionar = new QPushButton(QStringLiteral("&Adicionar"), page);
        ui.excluir = new QPushButton(QStringLiteral("&Excluir"), page);
        for (QPushButton* b : {ui.adicionar, ui.excluir})
            b->setAutoDefault(false);

        auto* grid = new QGridLayout(page);
        grid->addWidget(new QLabel(p == Func ? QStringLiteral("Matrícula") : QStringLiteral("Código"), page), 0, 0);
        grid->addWidget(ui.edit, 0, 1);
        grid->addWidget(ui.label, 0, 2, 1, 2);
        grid->addWidget(ui.lista, 1, 0, 1, 4);
        grid->addWidget(new QLabel(QStringLiteral("Tipo de Seleção"), page), 2, 0);
        grid->addWidget(ui.tipo, 2, 1);
        grid->addWidget(ui.adicionar, 2, 2);
        grid->addWidget(ui.excluir, 2, 3);
        Paginas->addTab(page, QString::fromUtf8(def.title));

        connect(ui.adicionar, &QPushButton::clicked, this, [this, p] { CriarLista(p); });
        connect(ui.excluir, &QPushButton::clicked, this, [this, p] { excluirSelecionados(p); });
        connect(ui.edit, &QLineEdit::textChanged, this, [this, p](const QString& text) {
            // An emptied edit leaves the name as it was.
            if (text.trimmed().isEmpty())
                return;
            QString nome;
            runGuarded([&] { nome = buscarNome ? buscarNome(p, text.trimmed()) : nomePadrao(p, text.trimmed()); });
            m_paginas[std::size_t(p)].label->setText(nome);
        });
        ui.edit->installEventFilter(this);
        m_paginas[std::size_t(i)] = ui;
    }

    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    for (QPushButton* b : {BTNOK, BTNCancelar})
        b->setAutoDefault(false);
    connect(BTNOK, &QPushButton::clicked, this, [this] {
        m_resultado = montarResultado();
        accept();
    });
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BTNOK);
    buttons->addWidget(BTNCancelar);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Paginas, 1);
    main->addLayout(buttons);
}

TFrmFiltroAvanc::~TFrmFiltroAvanc() = default;

QString TFrmFiltroAvanc::chaveBusca(Pagina pagina)
{
    return QString::fromLatin1(filtroavanc_impl::kPages[pagina].key);
}

QString TFrmFiltroAvanc::nomePadrao(Pagina pagina, const QString& codigo) const
{
    if (!m_busca.dm || !m_busca.dm->VADIravid.isActive())
        return QString();
    const FuncaoGeral::DbCtx c = FuncaoGeral::ContextoDe(*m_busca.dm, m_busca.aux, m_busca.env);
    switch (pagina) {
    case Func: return FuncaoGeral::MostrarVincFunc(c, codigo);
    case Orgao: return FuncaoGeral::MostrarOrgao(c, codigo);
    case Setor: return FuncaoGeral::MostrarSetor(c, codigo);
    case Fonte: return FuncaoGeral::MostrarFonte(c, codigo);
    case Lotacao: return FuncaoGeral::MostrarLotacao(c, codigo);
    case Depto: return FuncaoGeral::Mostrardepto(c, codigo);
    case Cargo: return FuncaoGeral::MostrarCargo(c, codigo);
    case NumPaginas: break;
    }
    return QString();
}

void TFrmFiltroAvanc::aviso(const QString& texto)
{
    if (m_busca.env.mensagens) {
        m_busca.env.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
    } else {
        MessageBoxSink box(this);
        box.show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
    }
}

bool TFrmFiltroAvanc::CriarLista(Pagina pagina)
{
    const PaginaUi& ui = m_paginas[std::size_t(pagina)];
    const QString code = ui.edit->text().trimmed();
    if (code.isEmpty()) {
        aviso(pagina == Func ? QStringLiteral("Informe a matrícula.") : QStringLiteral("Informe o código."));
        return false;
    }
    if (!filtroavanc_impl::codigoValido(pagina, code)) {
        aviso(pagina == Func ? QStringLiteral("Matrícula inválida: %1").arg(code)
                             : QStringLiteral("Código inválido: %1").arg(code));
        return false;
    }
    if (codigos(pagina).contains(code))
        return true;   // already in the list
    auto* item = new QTreeWidgetItem(ui.lista);
    item->setText(0, code);
    item->setText(1, ui.label->text());
    ui.lista->resizeColumnToContents(0);
    return true;
}

void TFrmFiltroAvanc::excluirSelecionados(Pagina pagina)
{
    qDeleteAll(m_paginas[std::size_t(pagina)].lista->selectedItems());
}

QStringList TFrmFiltroAvanc::codigos(Pagina pagina) const
{
    QStringList out;
    QTreeWidget* list = m_paginas[std::size_t(pagina)].lista;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

bool TFrmFiltroAvanc::excluiLista(Pagina pagina) const
{
    return m_paginas[std::size_t(pagina)].tipo->currentIndex() != 0;
}

TFrmFiltroAvanc::Resultado TFrmFiltroAvanc::montarResultado() const
{
    using filtroavanc_impl::listaSql;
    Resultado r;
    r.FA_Func = listaSql(Func, codigos(Func), excluiLista(Func));
    r.FA_Fonte = listaSql(Fonte, codigos(Fonte), excluiLista(Fonte));
    r.FA_Orgao = listaSql(Orgao, codigos(Orgao), excluiLista(Orgao));
    r.FA_Depto = listaSql(Depto, codigos(Depto), excluiLista(Depto));
    r.FA_Cargo = listaSql(Cargo, codigos(Cargo), excluiLista(Cargo));
    r.FA_Lotacao = listaSql(Lotacao, codigos(Lotacao), excluiLista(Lotacao));
    r.FA_Setor = listaSql(Setor, codigos(Setor), excluiLista(Setor));
    return r;
}

void TFrmFiltroAvanc::abrirBusca(Pagina pagina)
{
    FormSearchContext ctx = m_busca;
    ctx.tabSearch = chaveBusca(pagina);
    WidgetWriteBackTarget target(this, m_busca.dm, m_busca.env);
    TFormSearch dialog(ctx, &target, this, this);
    dialog.exec();
}

bool TFrmFiltroAvanc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        for (int i = 0; i < NumPaginas; ++i)
            if (watched == m_paginas[std::size_t(i)].edit) {
                abrirBusca(Pagina(i));
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

InCondition inCondition(const QString& column, const QStringList& codes, bool exclude, const QString& prefix)
{
    static const QRegularExpression plainName(QStringLiteral("^([A-Za-z_][A-Za-z0-9_$]*\\.)?[A-Za-z_][A-Za-z0-9_$]*$"));
    static const QRegularExpression plainPrefix(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(column).hasMatch() || !plainPrefix.match(prefix).hasMatch())
        throw std::invalid_argument("inCondition: column and prefix must be plain names");
    InCondition c;
    if (codes.isEmpty())
        return c;
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        const QString name = prefix + QString::number(i + 1);
        names << QLatin1Char(':') + name;
        c.params.emplace_back(name, codes.at(i));
    }
    c.sql = QStringLiteral(" AND ") + column + (exclude ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
            + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    return c;
}

} // namespace ui
