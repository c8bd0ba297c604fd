#include "bank/forms/TFrmFiltroBanPara.h"

#include "bank/forms/CamposConta.h"
#include "bank/forms/HistoricoRemessa.h"
#include "bank/forms/TFrmResPAg.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/TDm.h"
#include "ui/CampoData.h"
#include "ui/RotulosCampos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace bank::forms {

namespace {
namespace banpara_form_impl {

const QString kSemConta = QStringLiteral("Selecione o órgão referente ao pagamento");
const QString kNegativo = QStringLiteral(
    "Existe um ou mais funcionários com valor negativo. Corrija e gere a(s) remessa(s) novamente ");
const QString kSemRegistros = QStringLiteral("Essa consulta não retornou nenhum registro.");
const QString kSucesso = QStringLiteral("Arquivo gerado com sucesso.");
const QString kCancelado = QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado.");

} // namespace banpara_form_impl
} // namespace

TFrmFiltroBanPara::TFrmFiltroBanPara(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroPagamentoBanco(std::move(context), parent, QStringLiteral("deArquivo"))
{
    setObjectName(QStringLiteral("FrmFiltroBanPara"));
    setWindowTitle(QStringLiteral("Pagamento BanPará"));
    QWidget* area = areaPropria();
    QGridLayout* g = grade();
    // The paying account comes from the organ's account list: the shared account fields stay hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{BtnSElConta, Eagencia, Econta, EDescBanco, EcodConv, Erem}) {
        w->hide();
        for (QLabel* l : area->findChildren<QLabel*>())
            if (l->buddy() == w)
                l->hide();
    }
    DEDataLanc->setObjectName(QStringLiteral("deDtaPag"));
    DEDataLanc->setData(QDate::currentDate().addDays(1));
    const auto caixa = [area](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, area);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    const auto rotulo = [area](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, area);
        l->setBuddy(buddy);
        return l;
    };
    DBLkpContas = new QComboBox(area);
    DBLkpContas->setObjectName(QStringLiteral("DBLkpContas"));
    DBLkpContas->setMinimumWidth(280);
    CBBTipoPag = new QComboBox(area);
    CBBTipoPag->setObjectName(QStringLiteral("CBBTipoPag"));
    CBBTipoPag->addItems({QStringLiteral("Normal"), QStringLiteral("Eventual")});
    SEEveSeq = new QSpinBox(area);
    SEEveSeq->setObjectName(QStringLiteral("SEEveSeq"));
    SEEveSeq->setRange(1, 10);
    SEEveSeq->setValue(1);
    SEEveSeq->hide();
    CBUnificarMatricula = caixa("CBUnificarMatricula", QStringLiteral("&Unificar matrículas"));
    CBFuncSemConta = caixa("CBFuncSemConta", QStringLiteral("Funcionários com conta &zerada"));
    CBFuncComConta = caixa("CBFuncComConta", QStringLiteral("Funcionários sem conta zerada"));
    cbGeraInfoRG = caixa("cbGeraInfoRG", QStringLiteral("Novo la&yout de geração"));
    cbGeraInfoRG->setToolTip(QStringLiteral("Gera o arquivo com as informações de Órg. Emissor e UF do RG"));
    EDtaHorGer = new QLineEdit(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), area);
    EDtaHorGer->setObjectName(QStringLiteral("EDtaHorGer"));
    EDtaHorGer->hide();

    g->addWidget(rotulo(QStringLiteral("Ó&rgão"), DBLkpContas), 1, 0);
    g->addWidget(DBLkpContas, 1, 1, 1, 4);
    g->addWidget(rotulo(QStringLiteral("&Tipo de pagamento"), CBBTipoPag), 2, 0);
    g->addWidget(CBBTipoPag, 2, 1, 1, 2, Qt::AlignLeft);
    g->addWidget(SEEveSeq, 2, 3, Qt::AlignLeft);
    g->addWidget(CBUnificarMatricula, 3, 0, 1, 2);
    g->addWidget(CBFuncSemConta, 3, 2, 1, 3);
    g->addWidget(CBFuncComConta, 3, 5, 1, 3);
    g->addWidget(cbGeraInfoRG, 4, 0, 1, 3);
    fecharGrade(5);
    g->addWidget(EDtaHorGer, 7, 0);
    BitBtn1->setToolTip(QStringLiteral("Pasta dos arquivos"));

    if (TDm* dm = this->context().dm) {
        db::Query q(dm->VADIravid,
                    QStringLiteral("SELECT CODIGO, COD_ORG_BANCO, NOME, COD_CONV, AGENCIA, CONTA, CD_ORGAO FROM CONTAS_ENTIDADE "
                                   "WHERE BANCO = '037' ORDER BY NOME, CODIGO"));
        q.execute();
        while (q.next()) {
            Conta c;
            c.codigo = q.value(0).toInt();
            c.codOrgBanco = q.value(1).toString().trimmed();
            c.nome = q.value(2).toString();
            c.codConv = q.value(3).toString().trimmed();
            c.agencia = q.value(4).toString();
            c.conta = q.value(5).toString();
            c.cdOrgao = q.value(6).isNull() ? QString() : q.value(6).toString();
            DBLkpContas->addItem(c.codOrgBanco + QStringLiteral(" - ") + c.nome);
            m_contas.push_back(std::move(c));
        }
    }
    DBLkpContas->setCurrentIndex(-1);

    escolherPasta = [this](const QString& atual) { return QFileDialog::getExistingDirectory(this, QString(), atual); };
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        guarded([this] {
            const QString p = escolherPasta ? escolherPasta(caminho->text()) : QString();
            if (!p.isEmpty())
                caminho->setText(p);
        });
    });
    connect(CBBTipoPag, &QComboBox::currentIndexChanged, this,
            [this] { SEEveSeq->setVisible(CBBTipoPag->currentText() == u"Eventual"); });
    connect(DBLkpContas, &QComboBox::currentIndexChanged, this, [this] { DBLkpContasChange(); });
    connect(EOrg, &QLineEdit::textChanged, this, [this] { orgaoDigitado(); });
}

const TFrmFiltroBanPara::Conta* TFrmFiltroBanPara::contaEscolhida() const
{
    const int i = DBLkpContas->currentIndex();
    return i >= 0 && std::size_t(i) < m_contas.size() ? &m_contas[std::size_t(i)] : nullptr;
}

void TFrmFiltroBanPara::DBLkpContasChange()
{
    if (m_sincronizando)
        return;
    m_sincronizando = true;
    const Conta* c = contaEscolhida();
    if (c && !c->cdOrgao.isEmpty())
        EOrg->setText(c->cdOrgao);
    else
        EOrg->clear();
    m_sincronizando = false;
}

void TFrmFiltroBanPara::orgaoDigitado()
{
    if (m_sincronizando)
        return;
    m_sincronizando = true;
    const QString orgao = EOrg->text().trimmed();
    int escolhida = -1;
    for (std::size_t i = 0; i < m_contas.size() && !orgao.isEmpty(); ++i)
        if (m_contas[i].cdOrgao == orgao) {
            escolhida = int(i);
            break;
        }
    DBLkpContas->setCurrentIndex(escolhida);
    m_sincronizando = false;
}

SelecaoRemessa TFrmFiltroBanPara::selecao() const
{
    SelecaoRemessa s;
    s.filtro = escolhas();
    s.banco = QStringLiteral("037");
    s.unificarMatriculas = CBUnificarMatricula->isChecked();
    s.contaZerada = CBFuncSemConta->isChecked();
    s.comConta = CBFuncComConta->isChecked();
    s.ordemMatricula = true;
    return s;
}

QString TFrmFiltroBanPara::tipoPagamento() const
{
    return CBBTipoPag->currentText() == u"Normal" ? QStringLiteral("00")
                                                   : QString::number(SEEveSeq->value()).rightJustified(2, u'0');
}

QString TFrmFiltroBanPara::metadados() const
{
    return metadadosRemessa(*this, db());
}

void TFrmFiltroBanPara::gravarHistorico(db::Transaction& tx, const SelecaoRemessa& s)
{
    const QDate data = QDate::currentDate();
    const QTime hora = QTime::currentTime();
    const QString conta = DBLkpContas->currentText();
    const QString tipo = CBBTipoPag->currentText();
    QString op = QStringLiteral("Geração de Remessa - BanPará. Data: ") + data.toString(QStringLiteral("dd/MM/yyyy"))
                 + QStringLiteral(" Hora: ") + hora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(". Competência: ")
                 + s.filtro.ano + s.filtro.mes + QStringLiteral(", Tipo de Folha: ") + s.filtro.tipoFolha
                 + QStringLiteral(". Órgão: ") + conta + QStringLiteral(", Tipo de Pagamento: ") + tipo;
    op += camposSelecaoRemessa(*this);
    FuncaoGeral::preencheHistoricoRegistros(tx, context().dm->operatorName(), metadados(), s.filtro.ano + s.filtro.mes,
                                            QStringLiteral("Órgão: ") + conta + QStringLiteral(" Tipo de Pagamento: ") + tipo,
                                            op, QString(), hora, data, FuncaoGeral::Confirmacao::Nenhuma);
}

void TFrmFiltroBanPara::BTNOKClick()
{
    using namespace banpara_form_impl;
    if (rodando())
        return;
    ui::TFrmFiltroBase::BTNOKClick();
    const SelecaoRemessa s = selecao();
    FuncaoGeral::DbCtx c = db();
    bool abertas = false;
    try {
        abertas = haFolhasAbertas(c, s);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    if (abertas) {
        aviso(kFolhasAbertas, data::MessageSink::Icon::Warning);
        return;
    }
    const Conta* conta = contaEscolhida();
    if (!conta) {
        aviso(kSemConta);
        return;
    }
    // The payment date and the folder join the checks: an empty date or folder would write
    // 30/12/1899 or files in no place the operator chose.
    // Each field at fault is named, the cursor put on the first.
    ui::CamposRecusados recusados(this);
    recusados.conferir(CBMes_ref->currentIndex() > 0, CBMes_ref, QStringLiteral("Mês"));
    recusados.conferir(EAno->text().trimmed().size() == 4, EAno, QStringLiteral("Ano"));
    recusados.conferir(CBBTIPOFOLHA->currentIndex() >= 0, CBBTIPOFOLHA, QStringLiteral("Tipo de Folha"));
    recusados.conferir(DEDataLanc->valida(), DEDataLanc);
    recusados.conferir(!caminho->text().trimmed().isEmpty(), caminho);
    if (!recusados.vazio()) {
        aviso(recusados.mensagem(), data::MessageSink::Icon::Warning);
        recusados.focarPrimeiro();
        return;
    }
    // A folder that does not exist is said now, before anything is read.
    if (const QString pasta = recusaPasta(caminho->text()); !pasta.isEmpty()) {
        aviso(pasta, data::MessageSink::Icon::Warning);
        caminho->setFocus();
        return;
    }
    if (!confirmarCompetencia())
        return;

    OpcoesBanPara o;
    o.convenio = conta->codConv;
    o.orgaoBanco = conta->codOrgBanco;
    o.tipoPagamento = tipoPagamento();
    o.dataPagamento = DEDataLanc->data();
    o.geracao = geracao;
    o.novoLayout = cbGeraInfoRG->isChecked();
    const auto [cadastro, credito] = arquivosBanPara(caminho->text().trimmed(), conta->codOrgBanco);
    o.arquivoCadastro = cadastro;
    ExecucaoRemessa e;
    e.selecao = s;
    e.arquivo = credito;
    e.origem = origemRemessa(*this, s.banco);  // a payroll already sent is asked first
    e.incluirZerados = true;
    db::Transaction* tx = &c.tx;
    e.formato = [tx, s, o] { return formatoBanPara(*tx, s, o); };
    e.historico = [this, s](db::Transaction& t) { gravarHistorico(t, s); };
    TDm* dm = context().dm;
    e.confirmar = [dm] { dm->commitRetaining(); };
    const std::optional<ResultadoRemessa> r = rodar(c, std::move(e));
    if (!r)
        return;
    switch (r->situacao) {
    case ResultadoRemessa::Situacao::Negativo:
        erro(kNegativo);
        return;
    case ResultadoRemessa::Situacao::SemRegistros:
        aviso(kSemRegistros, data::MessageSink::Icon::Warning);
        return;
    case ResultadoRemessa::Situacao::Cancelado:
        mensagem(kCancelado);
        return;
    case ResultadoRemessa::Situacao::Gerado:
        break;
    }
    aviso(kSucesso, data::MessageSink::Icon::Information);
    mostrarSumario(s, *r);
}

void TFrmFiltroBanPara::mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r)
{
    TFrmResPAg resumo(this);
    prepararResumo(resumo, s);
    reports::ParametrosPagamento& p = resumo.parametros;
    if (const Conta* c = contaEscolhida())
        p.agContaFopag = c->agencia + u'/' + c->conta;
    p.dataPagamento = DEDataLanc->text();
    QStringList codigos;
    for (qint64 v : vinculosMarcados())
        codigos << QString::number(v);
    p.vinculos = codigos.join(u',');
    p.slFiltros = slFiltros;
    p.tipocont = QStringLiteral("REMPAGBPARA");
    resumo.mostrarTotais(r.total, r.linhas);
    if (mostrarResumo)
        mostrarResumo(resumo);
}

} // namespace bank::forms
