#include "reports/summaries/reports/TFrmFiltroRptGraficos.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralSql.h"
#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/summaries/reports/TRptGraficosEventos.h"
#include "ui/ExceptionHook.h"
#include "ui/TFrmPesquisa.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace summaries::reports {

namespace {
namespace graficos_form {

const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

struct Busca
{
    const char* lista;
    const char* coluna;
};

} // namespace graficos_form
} // namespace

using namespace graficos_form;

TFrmFiltroRptGraficos::TFrmFiltroRptGraficos(ui::FiltroBaseContext context, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmFiltroRptGraficos"));
    setWindowTitle(QStringLiteral("Gráficos da folha de pagamento"));

    PageControl = new QTabWidget(this);
    auto* aba = new QWidget(PageControl);
    PageControl->addTab(aba, QStringLiteral("Filtros"));

    // "Dados básicos".
    auto* basicos = new QGroupBox(QStringLiteral("Dados básicos"), aba);
    EAno = new QLineEdit(basicos);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setMaxLength(4);
    EAno->setMaximumWidth(60);
    EAno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EAno));
    CBMes_ref = new QComboBox(basicos);
    CBMes_ref->setObjectName(QStringLiteral("CBMes_ref"));
    for (int m = 0; m < 12; ++m)
        CBMes_ref->addItem(QStringLiteral("%1 - %2").arg(m + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(kMeses[m])));
    CBMes_ref->setCurrentIndex(-1);
    CBBMov = new QComboBox(basicos);
    CBBMov->setObjectName(QStringLiteral("CBBMov"));
    CBBMov->setMinimumWidth(200);
    auto* gb = new QGridLayout(basicos);
    const auto rotulo = [](const QString& t, QWidget* buddy, QWidget* pai) {
        auto* l = new QLabel(t, pai);
        l->setBuddy(buddy);
        return l;
    };
    gb->addWidget(rotulo(QStringLiteral("&Ano"), EAno, basicos), 0, 0);
    gb->addWidget(EAno, 1, 0);
    gb->addWidget(rotulo(QStringLiteral("&Mês"), CBMes_ref, basicos), 0, 1);
    gb->addWidget(CBMes_ref, 1, 1);
    gb->addWidget(rotulo(QStringLiteral("Tipo de &Folha"), CBBMov, basicos), 0, 2);
    gb->addWidget(CBBMov, 1, 2);

    auto* tipo = new QGroupBox(QStringLiteral("Tipo "), aba);
    CBBTipoGraf = new QComboBox(tipo);
    CBBTipoGraf->setObjectName(QStringLiteral("CBBTipoGraf"));
    CBBTipoGraf->addItems({QStringLiteral("Evento por Funcionário"), QStringLiteral("Bruto por órgão"),
                           QStringLiteral("Líquido por órgão")});
    CBBTipoGraf->setCurrentIndex(0);
    (new QVBoxLayout(tipo))->addWidget(CBBTipoGraf);

    // The codes.
    auto* codigos = new QGroupBox(QStringLiteral(" Nos campos abaixo use F2 para pesquisar "), aba);
    auto* gc = new QGridLayout(codigos);
    const auto edit = [codigos](const char* nome, int largura) {
        auto* e = new QLineEdit(codigos);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaximumWidth(largura);
        return e;
    };
    const auto nome = [codigos](const char* n) {
        auto* l = new QLabel(codigos);
        l->setObjectName(QString::fromLatin1(n));
        l->setMinimumWidth(220);
        return l;
    };
    EFunc = edit("EFunc", 80);
    EOrg = edit("EOrg", 80);
    EUnidOrc = edit("EUnidOrc", 80);
    ESetor = edit("ESetor", 80);
    EdtLotacao = edit("EdtLotacao", 80);
    EDepto = edit("EDepto", 80);
    EdtCargo = edit("EdtCargo", 80);
    Eeve = edit("Eeve", 80);
    Efonte = edit("Efonte", 80);
    ENumOrg = edit("ENumOrg", 80);
    ENUM_UO = edit("ENUM_UO", 80);
    ENum_Setor = edit("ENum_Setor", 80);
    LFunc = nome("LFunc");
    LOrgao = nome("LOrgao");
    LUnidOrc = nome("LUnidOrc");
    LSetor = nome("LSetor");
    LLotacao = nome("LLotacao");
    LDepto = nome("LDepto");
    LCargo = nome("LCargo");
    LEve = nome("LEve");
    LFonte = nome("LFonte");
    struct Linha
    {
        const char* rotulo;
        QLineEdit* numero;
        QLineEdit* codigo;
        QLabel* nome;
    };
    const Linha linhas[] = {{"Funcionár&io", nullptr, EFunc, LFunc},   {"Ó&rgão", ENumOrg, EOrg, LOrgao},
                            {"&Unid. Orç.", ENUM_UO, EUnidOrc, LUnidOrc}, {"&Setor", ENum_Setor, ESetor, LSetor},
                            {"&Lotação", nullptr, EdtLotacao, LLotacao},  {"&Depto.", nullptr, EDepto, LDepto},
                            {"&Cargo", nullptr, EdtCargo, LCargo},        {"&Evento", nullptr, Eeve, LEve},
                            {"Fo&nte", nullptr, Efonte, LFonte}};
    int row = 0;
    for (const Linha& l : linhas) {
        auto* campos = new QHBoxLayout;
        campos->setContentsMargins(0, 0, 0, 0);
        if (l.numero)
            campos->addWidget(l.numero);
        campos->addWidget(l.codigo);
        gc->addWidget(rotulo(QString::fromUtf8(l.rotulo), l.codigo, codigos), row, 0);
        gc->addLayout(campos, row, 1);
        gc->addWidget(l.nome, row, 2);
        ++row;
    }
    gc->setColumnStretch(2, 1);

    auto* vinc = new QGroupBox(QStringLiteral("Selecione os Vínculos "), aba);
    ComboBox1 = new QComboBox(vinc);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Marcar todos"), QStringLiteral("Desmarcar Todos")});
    ComboBox1->setCurrentIndex(0);
    CLBVinculo = new QListWidget(vinc);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    CLBVinculo->setMinimumWidth(200);
    auto* gv = new QVBoxLayout(vinc);
    gv->addWidget(ComboBox1);
    gv->addWidget(CLBVinculo, 1);

    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(basicos);
    esquerda->addWidget(tipo);
    esquerda->addWidget(codigos, 1);
    auto* corpo = new QHBoxLayout(aba);
    corpo->addLayout(esquerda, 1);
    corpo->addWidget(vinc);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(PageControl, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnOK);
    principal->addLayout(botoes);

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };

    // Opening: payroll types, the open competence, the configuration and the bond types.
    guarded([this] {
        const FuncaoGeral::DbCtx c = db();
        for (const FuncaoGeral::ItemTipoFolha& i : FuncaoGeral::carregaCBBTipofolha(c))
            CBBMov->addItem(i.texto, i.valor);
        CBBMov->setCurrentIndex(-1);
        const QString comp = m_ctx.comp_aberta;
        if (comp.size() >= 6) {
            EAno->setText(comp.left(4));
            CBMes_ref->setCurrentIndex(comp.mid(4, 2).toInt() - 1);
        }
        auto q = FuncaoGeral::CriaQryTemp(c.tx);
        FuncaoGeral::SelectSQL(*q, QStringLiteral("SELECT REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM"), {}, false, c.env);
        m_numerado = q->next() && q->value(0).toInt() != 0;
        FuncaoGeral::SelectSQL(*q, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"), {}, false, c.env);
        ++m_sincronizando;
        while (q->next()) {
            auto* item = new QListWidgetItem(q->value(0).toString().rightJustified(2, u' ') + QStringLiteral(" - ")
                                                 + q->value(1).toString().trimmed(),
                                             CLBVinculo);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        --m_sincronizando;
    });
    for (QLineEdit* e : {ENumOrg, ENUM_UO, ENum_Setor})
        e->setVisible(m_numerado);
    for (QLineEdit* e : {EOrg, EUnidOrc, ESetor})
        e->setVisible(!m_numerado);

    // Searches and names.
    for (QLineEdit* e : {EFunc, EOrg, EUnidOrc, ESetor, EdtLotacao, EDepto, EdtCargo, Eeve, Efonte, ENumOrg, ENUM_UO,
                         ENum_Setor})
        e->installEventFilter(this);
    struct Nome
    {
        QLineEdit* edit;
        QLabel* label;
        QString (*busca)(const FuncaoGeral::DbCtx&, const QString&);
    };
    const Nome nomes[] = {
        {EFunc, LFunc, &FuncaoGeral::MostrarVincFunc},
        {EOrg, LOrgao, [](const FuncaoGeral::DbCtx& c, const QString& v) { return FuncaoGeral::MostrarOrgao(c, v); }},
        {EUnidOrc, LUnidOrc, &FuncaoGeral::MostrarUnidOrc},
        {ESetor, LSetor, &FuncaoGeral::MostrarSetor},
        {EdtLotacao, LLotacao, &FuncaoGeral::MostrarLotacao},
        {EDepto, LDepto, &FuncaoGeral::Mostrardepto},
        {EdtCargo, LCargo, &FuncaoGeral::MostrarCargo},
        {Eeve, LEve, &FuncaoGeral::MostrarEvento},
        {Efonte, LFonte, &FuncaoGeral::MostrarFonte},
    };
    for (const Nome& n : nomes)
        connect(n.edit, &QLineEdit::textChanged, this, [this, n](const QString& t) {
            const QString codigo = t.trimmed();
            // An emptied entry keeps the name shown, but the budget unit's.
            if (codigo.isEmpty()) {
                if (n.edit == EUnidOrc)
                    n.label->clear();
                return;
            }
            if (m_ctx.dm)
                guarded([&] { n.label->setText(n.busca(db(), codigo)); });
        });
    for (QLineEdit* e : {ENumOrg, ENUM_UO, ENum_Setor})
        connect(e, &QLineEdit::textChanged, this, [this, e] { numeroMudou(e); });
    // Leaving the registration completes it with zeros to seven characters.
    connect(EFunc, &QLineEdit::editingFinished, this, [this] {
        const QString t = EFunc->text().trimmed();
        if (!t.isEmpty() && t.size() < 7)
            EFunc->setText(t.rightJustified(7, u'0'));
    });
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) {
        ++m_sincronizando;
        for (int k = 0; k < CLBVinculo->count(); ++k)
            CLBVinculo->item(k)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
        --m_sincronizando;
    });
    connect(CLBVinculo, &QListWidget::itemChanged, this, [this] {
        if (m_sincronizando == 0)
            CLBVinculoClickCheck();
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] { executarOK(); });
    PageControl->setCurrentIndex(0);
    resize(900, 560);
}

TFrmFiltroRptGraficos::~TFrmFiltroRptGraficos() = default;

FuncaoGeral::DbCtx TFrmFiltroRptGraficos::db() const
{
    if (!m_ctx.dm)
        throw std::logic_error("TFrmFiltroRptGraficos: no data module");
    return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.env);
}

bool TFrmFiltroRptGraficos::guarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const data::Abort&) {
        return false;
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (m_ctx.errorHandler)
            m_ctx.errorHandler(e);
        else
            ui::handleException(e);
        return false;
    }
}

void TFrmFiltroRptGraficos::aviso(const QString& texto)
{
    if (m_ctx.env.mensagens) {
        m_ctx.env.mensagens->show(data::kAppTitle, texto, data::MessageSink::Icon::None);
        return;
    }
    if (!m_ownSink)
        m_ownSink = std::make_unique<ui::MessageBoxSink>(this);
    m_ownSink->show(data::kAppTitle, texto, data::MessageSink::Icon::None);
}

void TFrmFiltroRptGraficos::CLBVinculoClickCheck()
{
    int marcados = 0;
    for (int k = 0; k < CLBVinculo->count(); ++k)
        marcados += CLBVinculo->item(k)->checkState() == Qt::Checked ? 1 : 0;
    if (marcados == CLBVinculo->count())
        ComboBox1->setCurrentIndex(0);
    else if (marcados == 0)
        ComboBox1->setCurrentIndex(1);
    else
        ComboBox1->setCurrentIndex(-1);
}

void TFrmFiltroRptGraficos::numeroMudou(QLineEdit* numero)
{
    QLineEdit* codigo = numero == ENumOrg ? EOrg : numero == ENUM_UO ? EUnidOrc : ESetor;
    const QString valor = numero->text().trimmed();
    if (valor.isEmpty()) {
        codigo->clear();
        return;
    }
    if (!m_ctx.dm)
        return;
    guarded([&] {
        const FuncaoGeral::DbCtx c = db();
        QString achado;
        if (numero == ENumOrg) {
            achado = FuncaoGeral::FindByField(c, QStringLiteral("NUM_ORGAO"), valor, QStringLiteral("ORGAO"),
                                              QStringLiteral("CODIGO"));
        } else {
            const QString sql = numero == ENUM_UO
                                    ? QStringLiteral("SELECT UO.CODIGO FROM ORGAO O, UNID_ORC UO WHERE UO.CD_ORGAO = "
                                                     "O.CODIGO AND O.NUM_ORGAO || UO.NUM_UO = :N")
                                    : QStringLiteral("SELECT S.CODIGO FROM SETOR S, ORGAO O, UNID_ORC UO WHERE UO.CD_ORGAO = "
                                                     "O.CODIGO AND UO.CODIGO = S.CD_UNID_ORC AND O.NUM_ORGAO || "
                                                     "UO.NUM_UO || S.NUM_SETOR = :N");
            auto q = FuncaoGeral::CriaQryTemp(c.tx);
            FuncaoGeral::SelectSQL(*q, sql, {{QStringLiteral("N"), valor}}, false, c.env);
            if (q->next())
                achado = q->value(0).toString();
        }
        codigo->setText(achado.trimmed());
    });
}

bool TFrmFiltroRptGraficos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        const std::pair<QLineEdit*, Busca> buscas[] = {
            {EFunc, {"cdsFindVincFunc", "MATRICULA"}},   {EOrg, {"cdsFindOrgao", "CODIGO"}},
            {EUnidOrc, {"cdsFindUnidOrc", "CODIGO"}},    {ESetor, {"cdsFindSetor", "CODIGO"}},
            {EdtLotacao, {"cdsFindLotacao", "CODIGO"}},  {EDepto, {"cdsFindDepto", "CODIGO"}},
            {EdtCargo, {"cdsFindCargo", "CODIGO"}},      {Eeve, {"cdsFindProventos", "CODIGO"}},
            {Efonte, {"cdsFindFonte", "CODIGO"}},        {ENumOrg, {"cdsFindOrgaoNUM", "NUM_ORGAO"}},
            {ENUM_UO, {"cdsFindUnidOrcNUM", "CODIGO"}}, {ENum_Setor, {"cdsFindSetorNUM", "CODIGO"}},
        };
        for (const auto& [edit, busca] : buscas) {
            if (watched != edit)
                continue;
            const QString lista = QString::fromLatin1(busca.lista);
            const QString coluna = QString::fromLatin1(busca.coluna);
            guarded([&] {
                std::optional<QString> valor;
                if (pesquisar) {
                    valor = pesquisar(lista, coluna);
                } else if (m_ctx.pesquisa && m_ctx.dm) {
                    TDmPesquisa::SearchList& l = m_ctx.pesquisa->list(lista);
                    if (ui::AbrirPesquisa(l, nullptr, nullptr, this, QString(), QString(),
                                          ui::PesquisaOpcoes::doConfig(*m_ctx.dm), m_ctx.env)
                            == 1
                        && l.dataset->isActive() && !l.dataset->isEmpty())
                        valor = l.dataset->fieldByName(coluna).asString().trimmed();
                }
                if (valor)
                    edit->setText(*valor);
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

ParametrosGrafico TFrmFiltroRptGraficos::parametros() const
{
    ParametrosGrafico p;
    p.tipo = static_cast<TipoGrafico>(std::max(0, CBBTipoGraf->currentIndex()));
    p.ano = EAno->text().trimmed();
    p.mes = CBMes_ref->currentText().left(2);
    p.tipoFolha = CBBMov->currentText().left(1).trimmed();
    p.tipoFolhaTexto = CBBMov->currentText();
    for (int k = 0; k < CLBVinculo->count(); ++k)
        if (CLBVinculo->item(k)->checkState() == Qt::Checked)
            p.vinculos << CLBVinculo->item(k)->text().left(2).trimmed().toLongLong();
    p.matricula = EFunc->text().trimmed();
    p.orgao = EOrg->text().trimmed();
    p.lotacao = EdtLotacao->text().trimmed();
    p.cargo = EdtCargo->text().trimmed();
    p.departamento = EDepto->text().trimmed();
    p.setor = ESetor->text().trimmed();
    p.evento = Eeve->text().trimmed();
    p.fonte = Efonte->text().trimmed();
    p.eventoNome = LEve->text();
    return p;
}

bool TFrmFiltroRptGraficos::executarOK()
{
    return guarded([this] { BtnOKClick(); });
}

void TFrmFiltroRptGraficos::BtnOKClick()
{
    // A numbered entry that names nothing would leave the chart unrestricted.
    if (m_numerado) {
        struct Numero
        {
            QLineEdit* numero;
            QLineEdit* codigo;
            const char* mensagem;
        };
        for (const Numero& n : {Numero{ENumOrg, EOrg, "O órgão informado não existe ou não está acessível"},
                                Numero{ENUM_UO, EUnidOrc, "A unidade orçamentária informada não existe ou não está acessível"},
                                Numero{ENum_Setor, ESetor, "O setor informado não existe ou não está acessível"}})
            if (!n.numero->text().trimmed().isEmpty() && n.codigo->text().trimmed().isEmpty()) {
                aviso(QString::fromUtf8(n.mensagem));
                n.numero->setFocus();
                throw data::Abort();
            }
    }
    const ParametrosGrafico p = parametros();
    const FuncaoGeral::DbCtx c = db();
    report::ChartData grafico;
    try {
        grafico = dadosGrafico(c, p);
    } catch (const GraficoRecusado& e) {
        aviso(e.mensagem);
        throw data::Abort();
    }
    mostrarDocumento(TRptGraficosEventos::documento(data::entidadeRelatorio(c, true), grafico));
}

} // namespace summaries::reports
