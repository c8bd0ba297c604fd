#include "bank/forms/TFrmFiltroPagamentoBB.h"

#include "bank/ContaConvenio.h"
#include "bank/forms/CamposConta.h"
#include "bank/forms/HistoricoRemessa.h"
#include "bank/forms/ParadaExecucao.h"
#include "bank/forms/TFrmResPAg.h"
#include "data/AgenciaConta.h"
#include "data/AppErrors.h"
#include "data/ArquivosGerados.h"
#include "data/ConvenioBanco.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/FuncaoGeralSql.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "ui/AjusteTela.h"
#include "ui/CampoData.h"
#include "ui/CodeLists.h"
#include "ui/MessageBoxes.h"
#include "ui/RotulosCampos.h"
#include "ui/TFArvore.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace bank::forms {

namespace {
namespace pagamentobb_impl {

const QString kAnterior
    = QStringLiteral("A competência selecionada é anterior a folha atual. Tem certeza que deseja continuar ?");
const QString kNegativo = QStringLiteral(
    "Existe um ou mais funcionários com valor negativo. Corrija e gere a(s) remessa(s) novamente ");
const QString kSemRegistros = QStringLiteral("Não existe nenhum registro cadastrado para essa competência");
const QString kErroArquivo
    = QStringLiteral("Erro ao tentar gerar o arquivo tente novamente\rSe o problema persistir contate o suporte");
const QString kCancelado = QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado.");
const QString kTitErro = QStringLiteral("Erro");

QLineEdit* edit(QWidget* pai, const char* nome, int maximo, bool maiusculas)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maximo > 0)
        e->setMaxLength(maximo);
    if (maiusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
    return e;
}

bool soAlgarismos(const QString& t)
{
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QCheckBox* caixa(QWidget* pai, const char* nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

} // namespace pagamentobb_impl
} // namespace

TFrmFiltroPagamentoBB::TFrmFiltroPagamentoBB(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroPagamentoBB"));
    setWindowTitle(QStringLiteral("Pagamento Banco do Brasil"));
    // No ordering on this form.
    CBBORDEM->parentWidget()->hide();
    montarControles();
    // The entity's registered Banco do Brasil account, as its picker would fill it.
    guarded([this] {
        if (const auto conta = contaPagadora(db(), QStringLiteral("001")))
            preencherComConta(this, ui::codelists::kContaBB, ui::codelists::kFormPagamentoBB, *conta);
    });
    escolherArquivo = [this](const QString& proposto) {
        return QFileDialog::getSaveFileName(this, QString(), proposto);
    };
    mostrarResumo = [](TFrmResPAg& r) { r.exec(); };
}

void TFrmFiltroPagamentoBB::montarControles()
{
    using namespace pagamentobb_impl;
    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    const auto rotulo = [area](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, area);
        l->setBuddy(buddy);
        return l;
    };

    DEDataLanc = new ui::CampoData(area);
    DEDataLanc->setObjectName(QStringLiteral("DEDataLanc"));
    DEDataLanc->setMaximumWidth(110);
    BtnSElConta = new QPushButton(area);
    BtnSElConta->setObjectName(QStringLiteral("BtnSElConta"));
    BtnSElConta->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnSElConta->setToolTip(QStringLiteral("Contas do BB"));
    Eagencia = edit(area, "Eagencia", 0, true);
    // Each as wide as its whole number with the bank's hyphen: the check digits are seen, not scrolled.
    Eagencia->setFixedWidth(ui::larguraParaDigitos(Eagencia, kTamanhoAgencia + 1));
    aceitarComoOBancoImprime(Eagencia, kTamanhoAgencia);
    Econta = edit(area, "Econta", 0, true);
    Econta->setFixedWidth(ui::larguraParaDigitos(Econta, kTamanhoConta + 1));
    aceitarComoOBancoImprime(Econta, kTamanhoConta);
    EDescBanco = edit(area, "EDescBanco", 0, false);
    EDescBanco->setReadOnly(true);
    EcodConv = edit(area, "EcodConv", 9, true);
    EcodConv->setFixedWidth(ui::larguraParaDigitos(EcodConv, 9));
    // The agreement is a number of nine digits: "123456" is shown as it goes into the file, 000123456.
    connect(EcodConv, &QLineEdit::editingFinished, EcodConv, [e = EcodConv] {
        const QString t = e->text().trimmed();
        if (!t.isEmpty() && t.size() < 9 && soAlgarismos(t))
            e->setText(t.rightJustified(9, u'0'));
    });
    Erem = edit(area, "Erem", 0, false);
    Erem->setText(QStringLiteral("01"));
    Erem->setMaximumWidth(50);
    CBBFormato = new QComboBox(area);
    CBBFormato->setObjectName(QStringLiteral("CBBFormato"));
    CBBFormato->addItems({QStringLiteral("CNAB240"), QStringLiteral("DEB473")});
    CBBFormaLanc = new QComboBox(area);
    CBBFormaLanc->setObjectName(QStringLiteral("CBBFormaLanc"));
    CBBFormaLanc->addItems({QStringLiteral("01 - Crédito em conta-corrente"), QStringLiteral("05 - Crédito em conta-poupança")});
    ECodMov = edit(area, "ECodMov", 0, false);
    ECodMov->setText(QStringLiteral("0126"));
    ECodMov->hide();
    CBBNIVEL = new QComboBox(area);
    CBBNIVEL->setObjectName(QStringLiteral("CBBNIVEL"));
    CBBNIVEL->addItems({QStringLiteral("Nível médio"), QStringLiteral("Nível Superior"), QStringLiteral("Nenhum")});
    CBBNIVEL->setCurrentIndex(-1);
    CBBAgrupar = caixa(area, "CBBAgrupar", QStringLiteral("Agrupar por Órgão/Setor"));
    CBUnificarMatricula = caixa(area, "CBUnificarMatricula", QStringLiteral("Unificar matrículas"));
    CBFuncSemConta = caixa(area, "CBFuncSemConta", QStringLiteral("Funcionários com conta &zerada"));
    CBFuncComConta = caixa(area, "CBFuncComConta", QStringLiteral("Funcionários sem conta zerada"));
    chbMostraCpf = caixa(area, "chbMostraCpf", QStringLiteral("Mostrar CPF"));
    chbMostraTpConta = caixa(area, "chbMostraTpConta", QStringLiteral("Mostrar Tipo de Conta"));
    CBIncSegB = caixa(area, "CBIncSegB", QStringLiteral("Incluir o Segmento B"));
    CBIncSegB->setChecked(true);
    CBIncSegB->hide();
    // One file per group value: the box stays hidden, so nothing chooses it and one file is written.
    RgGroup = new QGroupBox(QStringLiteral(" Gerar por "), area);
    RgGroup->setObjectName(QStringLiteral("RgGroup"));
    RgGroupItens = new QButtonGroup(RgGroup);
    auto* rg = new QVBoxLayout(RgGroup);
    const char* itens[] = {"Por Órgão.", "Por Fonte.", "Por Setor.", "Por Lotação.", "Por Cargo.", "Nenhum."};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(itens[i]), RgGroup);
        RgGroupItens->addButton(b, i);
        rg->addWidget(b);
    }
    RgGroup->hide();
    Edit1 = edit(area, "Edit1", 0, false);
    BitBtn1 = new QPushButton(QStringLiteral("Pro&curar ..."), area);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    LProg = new QLabel(area);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(area);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setRange(0, 1);
    GProg->setValue(0);

    g->addWidget(rotulo(QStringLiteral("&Dta. Pagamento"), DEDataLanc), 0, 0);
    g->addWidget(DEDataLanc, 0, 1);
    g->addWidget(BtnSElConta, 0, 2);
    g->addWidget(rotulo(QStringLiteral("Agênc&ia"), Eagencia), 0, 3);
    g->addWidget(Eagencia, 0, 4);
    g->addWidget(rotulo(QStringLiteral("Conta"), Econta), 0, 5);
    g->addWidget(Econta, 0, 6);
    g->addWidget(rotulo(QStringLiteral("Descrição"), EDescBanco), 0, 7);
    g->addWidget(EDescBanco, 0, 8);
    g->addWidget(rotulo(QStringLiteral("Cód.Con&vênio"), EcodConv), 1, 0);
    g->addWidget(EcodConv, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Remes&sa"), Erem), 1, 3);
    g->addWidget(Erem, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Formato"), CBBFormato), 1, 5);
    g->addWidget(CBBFormato, 1, 6);
    g->addWidget(rotulo(QStringLiteral("Forma de Lançamento"), CBBFormaLanc), 1, 7);
    g->addWidget(CBBFormaLanc, 1, 8);
    g->addWidget(rotulo(QStringLiteral("Nível"), CBBNIVEL), 2, 0);
    g->addWidget(CBBNIVEL, 2, 1, 1, 2);
    g->addWidget(CBBAgrupar, 2, 3, 1, 3);
    g->addWidget(CBUnificarMatricula, 2, 6, 1, 2);
    g->addWidget(chbMostraCpf, 2, 8);
    g->addWidget(CBFuncSemConta, 3, 0, 1, 3);
    g->addWidget(CBFuncComConta, 3, 3, 1, 3);
    g->addWidget(chbMostraTpConta, 3, 6, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Salvar em:"), Edit1), 4, 0);
    g->addWidget(Edit1, 4, 1, 1, 7);
    g->addWidget(BitBtn1, 4, 8, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Progresso"), area), 5, 0);
    g->addWidget(LProg, 5, 1, 1, 2);
    g->addWidget(GProg, 5, 3, 1, 6);
    g->addWidget(ECodMov, 6, 0);
    g->addWidget(CBIncSegB, 6, 1);
    g->addWidget(RgGroup, 6, 2);
    g->setColumnStretch(8, 1);

    // The unified rows carry no organ or sector to order and group by: the two exclude each other.
    connect(CBUnificarMatricula, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CBBAgrupar->setChecked(false);
    });
    connect(CBBAgrupar, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CBUnificarMatricula->setChecked(false);
    });
    connect(BtnSElConta, &QPushButton::clicked, this, [this] { guarded([this] { BtnSElContaClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    // The picker fills the branch before the agreement: the agreement names the account.
    connect(EcodConv, &QLineEdit::textChanged, this, [this] { guarded([this] { carregarConta(); }); });
}

void TFrmFiltroPagamentoBB::carregarConta()
{
    m_conta.reset();
    if (!EcodConv->text().trimmed().isEmpty())
        m_conta = contaPorConvenio(db(), EcodConv->text(), agenciaDe(Eagencia));
    if (m_conta)
        Erem->setText(textoRemessa(proximaRemessa(*m_conta)));
}

void TFrmFiltroPagamentoBB::showEvent(QShowEvent* e)
{
    ui::TFrmFiltroBase::showEvent(e);
    if (!m_focado) {
        m_focado = true;
        DEDataLanc->setFocus();
    }
}

void TFrmFiltroPagamentoBB::BtnSElContaClick()
{
    ui::ReceptorPorNome receptor(this);
    ui::TFArvore::Contexto c;
    c.varvore = ui::codelists::kContaBB;
    c.nomeform = ui::codelists::kFormPagamentoBB;
    c.receptor = &receptor;
    c.dm = context().dm;
    c.env = context().env;
    ui::TFArvore::mostrar(c, this);
}

void TFrmFiltroPagamentoBB::BitBtn1Click()
{
    const QString nome = escolherArquivo ? escolherArquivo(QStringLiteral("PAGBB.REM")) : QString();
    if (!nome.isEmpty())
        Edit1->setText(nome);
}

SelecaoRemessa TFrmFiltroPagamentoBB::selecao() const
{
    SelecaoRemessa s;
    s.filtro = escolhas();
    s.banco = QStringLiteral("001");
    const QString nivel = CBBNIVEL->currentText();
    if (nivel == u"Nível Superior")
        s.nivel = QStringLiteral("S");
    else if (nivel == u"Nível médio")
        s.nivel = QStringLiteral("N");
    s.unificarMatriculas = CBUnificarMatricula->isChecked();
    s.agruparOrgaoSetor = CBBAgrupar->isChecked() && !s.unificarMatriculas;
    s.contaZerada = CBFuncSemConta->isChecked();
    s.comConta = CBFuncComConta->isChecked();
    const Agrupamento grupos[] = {Agrupamento::Orgao, Agrupamento::Fonte, Agrupamento::Setor, Agrupamento::Lotacao,
                                  Agrupamento::Cargo, Agrupamento::Nenhum};
    const int g = RgGroupItens->checkedId();
    s.grupo = g >= 0 && g < 6 ? grupos[g] : Agrupamento::Nenhum;
    return s;
}

OpcoesPagamentoBB TFrmFiltroPagamentoBB::opcoes() const
{
    OpcoesPagamentoBB o;
    o.layout = CBBFormato->currentIndex() == 1 ? LayoutBB::Deb473 : LayoutBB::Cnab240;
    o.agencia = agenciaDe(Eagencia);
    o.conta = contaDe(Econta);
    o.convenio = EcodConv->text();
    o.codigoMovimento = ECodMov->text();
    o.formaLancamento = CBBFormaLanc->currentText().left(2);
    o.dataPagamento = DEDataLanc->data();
    o.geracao = geracao;
    o.segmentoB = CBIncSegB->isChecked();
    return o;
}

bool TFrmFiltroPagamentoBB::camposValidos()
{
    // The payment date and the file name join the checks: an empty date would be paid on
    // 30/12/1899, and no file can be written without a name. Every field at fault is named.
    ui::CamposRecusados r(this);
    r.conferir(CBMes_ref->currentIndex() > 0, CBMes_ref, QStringLiteral("Mês"));
    r.conferir(EAno->text().trimmed().size() == 4, EAno, QStringLiteral("Ano"));
    r.conferir(!EcodConv->text().trimmed().isEmpty(), EcodConv);
    const std::optional<qint64> remessa = numeroRemessa(Erem->text());
    r.conferir(!Erem->text().trimmed().isEmpty() && remessa && *remessa >= 1
                   && *remessa <= kMaiorRemessa,
               Erem);
    r.conferir(preencherAgenciaConta(Eagencia, kTamanhoAgencia), Eagencia);
    r.conferir(preencherAgenciaConta(Econta, kTamanhoConta), Econta);
    r.conferir(DEDataLanc->valida(), DEDataLanc);
    r.conferir(!Edit1->text().trimmed().isEmpty(), Edit1);
    if (!r.vazio()) {
        erro(r.mensagem());
        r.focarPrimeiro();
        return false;
    }
    // The paying branch with its check character, which the bank's rule checks (modulo 11).
    if (const auto recusa = data::recusaAgencia(data::kBancoBrasil, agenciaDe(Eagencia), QStringLiteral("Agência"))) {
        erro(*recusa);
        Eagencia->setFocus();
        return false;
    }
    // An agreement with letters would be a number the bank does not know: the register's own rule.
    if (const QString recusa = data::recusaConvenio(QStringLiteral("001"), EcodConv->text(), QStringLiteral("Cód.Convênio"));
        !recusa.isEmpty()) {
        erro(recusa);
        EcodConv->setFocus();
        return false;
    }
    // A folder that does not exist is said now, before anything is read.
    if (const QString pasta = recusaPastaArquivo(Edit1->text()); !pasta.isEmpty()) {
        erro(pasta);
        Edit1->setFocus();
        return false;
    }
    return true;
}

void TFrmFiltroPagamentoBB::erro(const QString& texto) { sink().show(pagamentobb_impl::kTitErro, texto, data::MessageSink::Icon::Error); }

QString TFrmFiltroPagamentoBB::textoOperacao(const QDate& data, const QTime& hora) const
{
    QString op = QStringLiteral("Geração de Remessa - Banco do Brasil. Data: ") + data.toString(QStringLiteral("dd/MM/yyyy"))
                 + QStringLiteral(" Hora: ") + hora.toString(QStringLiteral("HH:mm:ss"))
                 + QStringLiteral(". Competência: ") + EAno->text().trimmed() + CBMes_ref->currentText().left(2)
                 + QStringLiteral(", Tipo de Folha: ") + escolhas().tipoFolha + QStringLiteral(". Ag: ")
                 + agenciaDe(Eagencia) + QStringLiteral(", Conta: ") + contaDe(Econta) + QStringLiteral(", Banco: ")
                 + EDescBanco->text();
    op += camposSelecaoRemessa(*this);
    return op;
}

QString TFrmFiltroPagamentoBB::metadados() const
{
    return metadadosRemessa(*this, db());
}

void TFrmFiltroPagamentoBB::gravarHistorico(db::Transaction& tx, const SelecaoRemessa& s)
{
    const QDate hoje = QDate::currentDate();
    const QTime agora = QTime::currentTime();
    FuncaoGeral::preencheHistoricoRegistros(tx, context().dm->operatorName(), metadados(), s.filtro.ano + s.filtro.mes,
                                            agenciaDe(Eagencia) + u' ' + contaDe(Econta) + u' ' + EDescBanco->text(),
                                            textoOperacao(hoje, agora), QString(), agora, hoje,
                                            FuncaoGeral::Confirmacao::Nenhuma);
}

void TFrmFiltroPagamentoBB::BTNOKClick()
{
    using namespace pagamentobb_impl;
    if (m_rodando)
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
    if (!camposValidos())
        return;
    const QString comp = EAno->text().trimmed() + CBMes_ref->currentText().left(2);
    if (comp < context().comp_aberta) {
        ui::MessageBoxQuestion propria(this);
        ui::IQuestion* q = context().question ? context().question : &propria;
        if (!q->askYesNo(data::kAttentionTitle, kAnterior))
            return;
    }

    // A payroll already sent: said before another file is written, with when and where.
    if (!confirmarOutraRemessa(*this, c.tx, origemRemessa(*this, s.banco)))
        return;

    // The account whose counter the file advances: the one registered under the agreement and branch.
    m_conta = contaPorConvenio(c, EcodConv->text(), agenciaDe(Eagencia));
    const qint64 remessa = *numeroRemessa(Erem->text());
    const std::optional<qint64> codigoConta = m_conta ? std::optional<qint64>(m_conta->codigo) : std::nullopt;
    OpcoesPagamentoBB o = opcoes();
    o.remessa = remessa;
    const EntidadePagadora entidade = entidadePagadora(c);
    ExecucaoRemessa e;
    e.selecao = s;
    e.arquivo = Edit1->text().trimmed();
    e.formato = [o, entidade] { return formatoBB(o, entidade); };
    e.nomeArquivoGrupo = [arquivo = e.arquivo, s](const QString& valor) {
        return nomeArquivoGrupoBB(arquivo, s.filtro.ano, s.filtro.mes, valor);
    };
    // The counter goes with the file: written in the run's transaction, committed once the file is in place.
    e.historico = [this, s, codigoConta, remessa](db::Transaction& tx) {
        gravarHistorico(tx, s);
        if (codigoConta)
            avancarRemessa(tx, *codigoConta, remessa);
    };
    e.origem = origemRemessa(*this, s.banco);
    TDm* dm = context().dm;
    e.confirmar = [dm] { dm->commitRetaining(); };
    e.renomear = renomear;
    QElapsedTimer relogio;
    relogio.start();
    m_parar = false;
    e.progresso = [this, &relogio](qint64 feito, qint64 total) {
        if (feito == 0 || relogio.elapsed() >= 50) {
            relogio.restart();
            LProg->setText(QStringLiteral("Funcionário %1 de %2").arg(feito + 1).arg(total));
            GProg->setRange(0, int(std::max<qint64>(total, 1)));
            GProg->setValue(int(feito + 1));
            QApplication::processEvents();
        }
        return !m_parar;
    };

    ResultadoRemessa r;
    m_rodando = true;
    struct Fim
    {
        TFrmFiltroPagamentoBB* f;
        ~Fim() { f->m_rodando = false; }
    } fim{this};
    try {
        r = executarRemessa(c, e);
    } catch (const RecusaRemessa& x) {
        aviso(x.mensagem(), data::MessageSink::Icon::Warning);
        return;
    } catch (const textfile::Error& x) {
        erro(kErroArquivo + QStringLiteral("\r\r") + x.message());
        return;
    } catch (const std::exception&) {
        // A statement the database refused has shown its own message already.
        erro(kErroArquivo);
        return;
    }
    LProg->setText(QStringLiteral("Funcionário %1 de %1").arg(r.linhas));
    GProg->setRange(0, int(std::max<qint64>(r.linhas, 1)));
    GProg->setValue(int(r.linhas));
    // What an interrupted earlier run left under these names.
    for (const QString& a : std::as_const(r.avisos))
        aviso(a, data::MessageSink::Icon::Warning);
    switch (r.situacao) {
    case ResultadoRemessa::Situacao::Negativo:
        erro(kNegativo);
        return;
    case ResultadoRemessa::Situacao::SemRegistros:
        aviso(kSemRegistros, data::MessageSink::Icon::Information);
        return;
    case ResultadoRemessa::Situacao::Cancelado:
        mensagem(kCancelado);
        return;
    case ResultadoRemessa::Situacao::Gerado:
        break;
    }
    // The next file of the account takes the next number.
    if (m_conta)
        m_conta->ultRemessa = remessa + 1;
    Erem->setText(textoRemessa(remessa + 1));
    mostrarSumario(s, r);
}

void TFrmFiltroPagamentoBB::mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r)
{
    TFrmResPAg resumo(this);
    reports::ParametrosPagamento& p = resumo.parametros;
    p.comp = s.filtro.ano + s.filtro.mes;
    p.tipoFolha = CBBTIPOFOLHA->currentText();
    p.campoAgrupamento = campoAgrupamento(s, numerado());
    p.orgao = Lorgao->text();
    p.lotacao = LLotacao->text();
    p.setor = LSetor->text();
    p.fonte = LFonte->text();
    p.depto = LDepto->text();
    p.cargo = LCargo->text();
    p.agContaFopag = agenciaDe(Eagencia) + u'/' + contaDe(Econta);
    p.dataPagamento = DEDataLanc->text();
    QStringList codigos;
    for (qint64 v : vinculosMarcados())
        codigos << QString::number(v);
    p.vinculos = codigos.join(u',');
    p.slFiltros = slFiltros;
    p.mostraCpf = chbMostraCpf->isChecked();
    p.mostraTpConta = chbMostraTpConta->isChecked();
    p.tipocont = QStringLiteral("REMPAGBB");
    resumo.pergunta = context().question;
    // The report reads the remittance's rows again, one at a time, as it lays them out.
    resumo.gerarRelatorio = [this, s](const reports::ParametrosPagamento& pp) {
        return reports::TRptPagamento::documentoRemessa(db(), context().dm->operatorName(), pp, s);
    };
    resumo.mostrarTotais(r.total, r.linhas);
    if (mostrarResumo)
        mostrarResumo(resumo);
}

void TFrmFiltroPagamentoBB::keyPressEvent(QKeyEvent* e)
{
    // Escape during a run stops it (nothing is written); otherwise it closes the form.
    if (!pararComEscape(e, m_rodando, m_parar))
        ui::TFrmFiltroBase::keyPressEvent(e);
}

void TFrmFiltroPagamentoBB::closeEvent(QCloseEvent* e)
{
    // Closing during a run stops it first.
    if (!pararAoFechar(e, m_rodando, m_parar))
        ui::TFrmFiltroBase::closeEvent(e);
}

} // namespace bank::forms
