#include "bank/forms/TFrmPagCaixaCNAB150.h"

#include "bank/UPagCaixaCNAB150.h"
#include "bank/forms/CamposConta.h"
#include "bank/forms/ParadaExecucao.h"
#include "bank/forms/TFrmResPAg.h"
#include "data/AgenciaConta.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/FuncaoGeralSql.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "ui/AjusteTela.h"
#include "ui/CampoData.h"
#include "ui/CampoSomenteLeitura.h"
#include "ui/CodeLists.h"
#include "ui/ExceptionHook.h"
#include "ui/MessageBoxes.h"
#include "ui/RotulosCampos.h"
#include "ui/SearchWriteBack.h"
#include "ui/TFArvore.h"
#include "ui/TFormSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bank::forms {

namespace {
namespace cnab150_impl {

const QString kNegativo = QStringLiteral("Existe um ou mais funcionários com valor negativo.  ");
const QString kZerado = QStringLiteral("Existe(m) Funcionario(s) com valor liquido zerado");
const QString kSemRegistros = QStringLiteral("Não existe nenhum registro cadastrado para essa competência");
const QString kErroArquivo
    = QStringLiteral("Erro ao tentar gerar o arquivo tente novamente\rSe o problema persistir contate o suporte");
const QString kCancelado = QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado.");
const QString kBanco = QStringLiteral(" Caixa Econômica ");

QString dez(const QString& t) { return t.leftJustified(10, u' '); }

} // namespace cnab150_impl
} // namespace

TFrmPagCaixaCNAB150::TFrmPagCaixaCNAB150(ui::FiltroBaseContext context, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmPagCaixaCNAB150"));
    setWindowTitle(QStringLiteral("Pagamento Caixa Econômica CNAB150"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    montar();
    pesquisar = [this](const QString& chave) {
        ui::FormSearchContext c;
        c.dm = m_ctx.dm;
        c.env = m_ctx.env;
        c.nomeform = ui::codelists::kFormPagCaixaCnab150;
        c.tabSearch = chave;
        ui::WidgetWriteBackTarget alvo(this, m_ctx.dm, m_ctx.env);
        ui::TFormSearch busca(c, &alvo, this, this);
        busca.exec();
    };
    mostrarFiltroAvancado = [](ui::TFrmFiltroAvanc& f) { return f.exec() == QDialog::Accepted; };
    escolherArquivo = [this](const QString& proposto) { return QFileDialog::getSaveFileName(this, QString(), proposto); };
    mostrarResumo = [](TFrmResPAg& r) { r.exec(); };
    mostrarDocumento = [this](const report::Document& d) {
        report::PreviewDialog preview(d, this);
        preview.exec();
    };
    try {
        carregar();
    } catch (...) {
        ui::handleException(std::current_exception());
    }
}

void TFrmPagCaixaCNAB150::montar()
{
    auto* raiz = new QVBoxLayout(this);
    const auto edit = [this](const char* nome, int maximo, bool leitura = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (maximo > 0)
            e->setMaxLength(maximo);
        e->setReadOnly(leitura);
        return e;
    };
    const auto rotulo = [this](const QString& t, QWidget* buddy = nullptr) {
        auto* l = new QLabel(t, this);
        if (buddy)
            l->setBuddy(buddy);
        return l;
    };
    const auto nome = [this](const char* n) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(n));
        l->setMinimumWidth(160);
        return l;
    };

    auto* comp = new QHBoxLayout;
    CBBMov = new QComboBox(this);
    CBBMov->setObjectName(QStringLiteral("CBBMov"));
    CBBMes = new QComboBox(this);
    CBBMes->setObjectName(QStringLiteral("CBBMes"));
    const char* meses[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                           "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    CBBMes->addItem(QString());
    for (int i = 0; i < 12; ++i)
        CBBMes->addItem(QStringLiteral("%1 - %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(meses[i])));
    EANo = edit("EANo", 4);
    EANo->setMaximumWidth(60);
    comp->addWidget(rotulo(QStringLiteral("Tipo de Folha"), CBBMov));
    comp->addWidget(CBBMov, 1);
    comp->addWidget(rotulo(QStringLiteral("Mês"), CBBMes));
    comp->addWidget(CBBMes);
    comp->addWidget(rotulo(QStringLiteral("Ano"), EANo));
    comp->addWidget(EANo);
    raiz->addLayout(comp);

    auto* meio = new QHBoxLayout;
    auto* gv = new QGroupBox(QStringLiteral("Selecione os Vínculos "), this);
    auto* lv = new QVBoxLayout(gv);
    CLBVinculo = new QListWidget(gv);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    lv->addWidget(CLBVinculo);
    meio->addWidget(gv, 1);

    auto* gf = new QGroupBox(QStringLiteral(" Filtros Básicos "), this);
    auto* lf = new QGridLayout(gf);
    EFunc = edit("EFunc", 7);
    EOrg = edit("EOrg", 0);
    EdtLotacao = edit("EdtLotacao", 0);
    EDepto = edit("EDepto", 0);
    ESetor = edit("ESetor", 0);
    EdtCargo = edit("EdtCargo", 0);
    EFonte = edit("EFonte", 0);
    Lfunc = nome("Lfunc");
    Lorgao = nome("Lorgao");
    LLotacao = nome("LLotacao");
    LDistrito = nome("LDistrito");
    Lfuncao = nome("Lfuncao");
    LCargo = nome("LCargo");
    LFonte = nome("LFonte");
    const std::pair<const char*, std::pair<QLineEdit*, QLabel*>> basicos[] = {
        {"Funcionário", {EFunc, Lfunc}}, {"Órgão", {EOrg, Lorgao}},     {"Lotação", {EdtLotacao, LLotacao}},
        {"Depto.", {EDepto, LDistrito}}, {"Setor", {ESetor, Lfuncao}}, {"Cargo", {EdtCargo, LCargo}},
        {"Fonte", {EFonte, LFonte}}};
    int linha = 0;
    for (const auto& [titulo, par] : basicos) {
        par.first->setMaximumWidth(80);
        par.first->installEventFilter(this);
        lf->addWidget(rotulo(QString::fromUtf8(titulo), par.first), linha, 0);
        lf->addWidget(par.first, linha, 1);
        lf->addWidget(par.second, linha, 2);
        QLineEdit* e = par.first;
        connect(e, &QLineEdit::textChanged, this, [this, e] { mostrarNome(e); });
        ++linha;
    }
    connect(EFunc, &QLineEdit::editingFinished, this, [this] {
        if (!EFunc->text().isEmpty())
            EFunc->setText(EFunc->text().rightJustified(7, u'0'));
    });
    CBF_AVANC = new QCheckBox(QStringLiteral("Utilizar Filtro Avançado "), gf);
    CBF_AVANC->setObjectName(QStringLiteral("CBF_AVANC"));
    BtnF_Avanc = new QPushButton(QStringLiteral("&Filtro Avançado"), gf);
    BtnF_Avanc->setObjectName(QStringLiteral("BtnF_Avanc"));
    lf->addWidget(CBF_AVANC, linha, 0, 1, 2);
    lf->addWidget(BtnF_Avanc, linha, 2, Qt::AlignLeft);
    meio->addWidget(gf, 2);
    raiz->addLayout(meio);

    auto* gg = new QGroupBox(QStringLiteral(" Dados da geração "), this);
    auto* lg = new QGridLayout(gg);
    EcodConv = edit("EcodConv", 12, true);
    DEDataLanc = new ui::CampoData(gg);
    DEDataLanc->setObjectName(QStringLiteral("DEDataLanc"));
    DEDataLanc->setMaximumWidth(110);
    Eagencia = edit("Eagencia", 0, true);
    Econta = edit("Econta", 0, true);
    aceitarComoOBancoImprime(Eagencia, kTamanhoAgencia);
    aceitarComoOBancoImprime(Econta, kTamanhoConta);
    ERem = edit("ERem", 6);   // the header's sequence has six digits
    EtipoCompromisso = edit("EtipoCompromisso", 2, true);
    EnrCompromisso = edit("EnrCompromisso", 4, true);
    // The agreement, branch and account each as wide as its whole number: none is scrolled.
    for (auto [e, n] : {std::pair{EcodConv, 12}, std::pair{Eagencia, 5}, std::pair{Econta, 12}})
        e->setMinimumWidth(ui::larguraParaDigitos(e, n));
    TBXButton1 = new QPushButton(gg);
    TBXButton1->setObjectName(QStringLiteral("TBXButton1"));
    TBXButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    TBXButton1->setToolTip(QStringLiteral("Contas da Caixa"));
    // Named on the button itself: the tips of the fields it fills and the refusals send the clerk to it.
    TBXButton1->setText(kBotaoContas);
    // What the account button fills is read from the account chosen, never typed.
    for (QLineEdit* e : {EcodConv, Eagencia, Econta, EtipoCompromisso, EnrCompromisso})
        ui::campoSomenteLeitura(e, dicaCampoDaConta());
    CBBNIVEL = new QComboBox(gg);
    CBBNIVEL->setObjectName(QStringLiteral("CBBNIVEL"));
    CBBNIVEL->addItems({QStringLiteral("Nível médio"), QStringLiteral("Nível Superior"), QStringLiteral("Nenhum")});
    CBBNIVEL->setCurrentIndex(-1);
    lg->addWidget(rotulo(QStringLiteral("Cód.Convênio"), EcodConv), 0, 0);
    lg->addWidget(EcodConv, 0, 1);
    lg->addWidget(TBXButton1, 0, 2);
    lg->addWidget(rotulo(QStringLiteral("&Dta. Pagamento"), DEDataLanc), 0, 3);
    lg->addWidget(DEDataLanc, 0, 4);
    lg->addWidget(rotulo(QStringLiteral("Agência"), Eagencia), 0, 5);
    lg->addWidget(Eagencia, 0, 6);
    lg->addWidget(rotulo(QStringLiteral("Conta"), Econta), 0, 7);
    lg->addWidget(Econta, 0, 8);
    lg->addWidget(rotulo(QStringLiteral("Remes&sa"), ERem), 1, 0);
    lg->addWidget(ERem, 1, 1);
    lg->addWidget(rotulo(QStringLiteral("Tipo Compromisso"), EtipoCompromisso), 1, 3);
    lg->addWidget(EtipoCompromisso, 1, 4);
    lg->addWidget(rotulo(QStringLiteral("Número Compromisso"), EnrCompromisso), 1, 5);
    lg->addWidget(EnrCompromisso, 1, 6);
    lg->addWidget(rotulo(QStringLiteral("Nível"), CBBNIVEL), 1, 7);
    lg->addWidget(CBBNIVEL, 1, 8);
    raiz->addWidget(gg);

    auto* arq = new QHBoxLayout;
    Edit1 = edit("Edit1", 0);
    BitBtn1 = new QPushButton(QStringLiteral("Pro&curar ..."), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    arq->addWidget(rotulo(QStringLiteral("Salvar em:"), Edit1));
    arq->addWidget(Edit1, 1);
    arq->addWidget(BitBtn1);
    raiz->addLayout(arq);
    auto* prog = new QHBoxLayout;
    LProg = new QLabel(this);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(this);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setRange(0, 1);
    GProg->setValue(0);
    prog->addWidget(rotulo(QStringLiteral("Progresso")));
    prog->addWidget(LProg);
    prog->addWidget(GProg, 1);
    raiz->addLayout(prog);

    auto* botoes = new QHBoxLayout;
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNSair = new QPushButton(QStringLiteral("Sai&r"), this);
    BTNSair->setObjectName(QStringLiteral("BTNSair"));
    botoes->addStretch(1);
    botoes->addWidget(BTNOK);
    botoes->addWidget(BTNSair);
    raiz->addLayout(botoes);
    ECodMov = edit("ECodMov", 0);
    ECodMov->setText(QStringLiteral("0126"));
    ECodMov->hide();
    CBIncSegB = new QCheckBox(QStringLiteral("Incluir o Segmento B"), this);
    CBIncSegB->setObjectName(QStringLiteral("CBIncSegB"));
    CBIncSegB->hide();

    connect(BTNOK, &QPushButton::clicked, this, [this] { executarOK(); });
    connect(BTNSair, &QPushButton::clicked, this, &QDialog::close);
    const auto guardado = [this](auto f) {
        return [this, f] {
            try {
                (this->*f)();
            } catch (const data::Abort&) {
            } catch (...) {
                ui::handleException(std::current_exception());
            }
        };
    };
    connect(TBXButton1, &QPushButton::clicked, this, guardado(&TFrmPagCaixaCNAB150::BtnSElContaClick));
    connect(BitBtn1, &QPushButton::clicked, this, guardado(&TFrmPagCaixaCNAB150::BitBtn1Click));
    connect(BtnF_Avanc, &QPushButton::clicked, this, guardado(&TFrmPagCaixaCNAB150::BtnF_AvancClick));
}

FuncaoGeral::DbCtx TFrmPagCaixaCNAB150::db() const { return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.env); }

void TFrmPagCaixaCNAB150::carregar()
{
    const FuncaoGeral::DbCtx c = db();
    for (const FuncaoGeral::ItemTipoFolha& i : FuncaoGeral::carregaCBBTipofolha(c))
        CBBMov->addItem(i.texto, i.valor);
    if (m_ctx.comp_aberta.size() >= 6) {
        CBBMes->setCurrentIndex(m_ctx.comp_aberta.mid(4, 2).toInt());
        EANo->setText(m_ctx.comp_aberta.left(4));
    }
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY CODIGO"), {}, false, c.env);
    while (q.next()) {
        auto* item = new QListWidgetItem(q.value(0).toString().rightJustified(2, u' ') + u'-' + q.value(1).toString(),
                                         CLBVinculo);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TFrmPagCaixaCNAB150::mostrarNome(QLineEdit* e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return;
    try {
        const FuncaoGeral::DbCtx c = db();
        if (e == EFunc)
            Lfunc->setText(FuncaoGeral::MostrarVincFunc(c, t.rightJustified(7, u'0')));
        else if (e == EOrg)
            Lorgao->setText(FuncaoGeral::MostrarOrgao(c, t));
        else if (e == EdtLotacao)
            LLotacao->setText(FuncaoGeral::MostrarLotacao(c, t));
        else if (e == EDepto)
            LDistrito->setText(FuncaoGeral::Mostrardepto(c, t));
        else if (e == ESetor)
            Lfuncao->setText(FuncaoGeral::MostrarSetor(c, t));
        else if (e == EdtCargo)
            LCargo->setText(FuncaoGeral::MostrarCargo(c, t));
        else if (e == EFonte)
            LFonte->setText(FuncaoGeral::MostrarFonte(c, t));
    } catch (const std::exception&) {
        // A code that is no number names nothing; OK refuses it with its message.
    }
}

bool TFrmPagCaixaCNAB150::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        const std::pair<QLineEdit*, const char*> chaves[] = {
            {EFunc, "TBLVINCFUNC"}, {EOrg, "tblOrgao"}, {EdtLotacao, "tblLotacao"}, {EDepto, "tblDepartamento"},
            {ESetor, "tblSetor"},   {EdtCargo, "tblCargos"}, {EFonte, "tblFonte"}};
        for (const auto& [edit, chave] : chaves)
            if (o == edit) {
                try {
                    if (pesquisar)
                        pesquisar(QString::fromLatin1(chave));
                } catch (...) {
                    ui::handleException(std::current_exception());
                }
                return true;
            }
    }
    return QDialog::eventFilter(o, e);
}

void TFrmPagCaixaCNAB150::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        if (m_rodando)
            m_parar = true;
        else
            close();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmPagCaixaCNAB150::closeEvent(QCloseEvent* e)
{
    if (!pararAoFechar(e, m_rodando, m_parar))
        QDialog::closeEvent(e);
}

void TFrmPagCaixaCNAB150::BtnF_AvancClick()
{
    ui::FormSearchContext c;
    c.dm = m_ctx.dm;
    c.env = m_ctx.env;
    ui::TFrmFiltroAvanc f(c, this);
    if (!mostrarFiltroAvancado || !mostrarFiltroAvancado(f))
        return;
    m_avancado = f.resultado();
    for (int p = 0; p < ui::TFrmFiltroAvanc::NumPaginas; ++p) {
        const auto pagina = ui::TFrmFiltroAvanc::Pagina(p);
        m_listas[std::size_t(p)] = f.codigos(pagina);
        m_exclui[std::size_t(p)] = f.excluiLista(pagina);
    }
}

void TFrmPagCaixaCNAB150::BtnSElContaClick()
{
    ui::ReceptorPorNome receptor(this);
    ui::TFArvore::Contexto c;
    c.varvore = ui::codelists::kContaCaixa;
    c.nomeform = ui::codelists::kFormPagCaixaCnab150;
    c.receptor = &receptor;
    c.dm = m_ctx.dm;
    c.env = m_ctx.env;
    ui::TFArvore::mostrar(c, this);
    carregarConta();
}

void TFrmPagCaixaCNAB150::carregarConta()
{
    if (EcodConv->text().isEmpty())
        return;
    m_conta = contaPorConvenio(db(), EcodConv->text(), agenciaDe(Eagencia));
    if (m_conta) {
        ERem->setText(textoRemessa(proximaRemessa(*m_conta)));
        EtipoCompromisso->setText(m_conta->tipoCompromisso);
        EnrCompromisso->setText(m_conta->nrCompromisso);
    }
}

void TFrmPagCaixaCNAB150::BitBtn1Click()
{
    const QString proposto = QStringLiteral("FP") + m_ctx.env.dataDeHoje().toString(QStringLiteral("ddMM")) + QStringLiteral(".REM");
    const QString nome = escolherArquivo ? escolherArquivo(proposto) : QString();
    if (!nome.isEmpty())
        Edit1->setText(nome);
}

void TFrmPagCaixaCNAB150::abrirInstrucaoMovimento()
{
    TFArvoreInstMov arvore(this);
    arvore.exec();
}

void TFrmPagCaixaCNAB150::abrirTipoServico()
{
    ui::TFArvore::Contexto c;
    c.varvore = ui::codelists::kTipoServico;
    c.dm = m_ctx.dm;
    c.env = m_ctx.env;
    ui::TFArvore::mostrar(c, this);
}

void TFrmPagCaixaCNAB150::abrirFormaLancamento()
{
    ui::TFArvore::Contexto c;
    c.varvore = ui::codelists::kFormaLancamento;
    c.nomeform = ui::codelists::kFormPagamentoBB;
    c.dm = m_ctx.dm;
    c.env = m_ctx.env;
    ui::TFArvore::mostrar(c, this);
}

SelecaoRemessa TFrmPagCaixaCNAB150::selecao() const
{
    SelecaoRemessa s;
    data::FiltroBaseEscolhas& f = s.filtro;
    f.ano = EANo->text().trimmed();
    f.mes = CBBMes->currentText().left(2);
    f.tipoFolha = CBBMov->currentData().toString().left(1);
    for (int i = 0; i < CLBVinculo->count(); ++i)
        if (CLBVinculo->item(i)->checkState() == Qt::Checked)
            f.vinculos << CLBVinculo->item(i)->text().left(2).trimmed().toLongLong();
    f.avancado = CBF_AVANC->isChecked();
    if (f.avancado) {
        using P = ui::TFrmFiltroAvanc::Pagina;
        const std::pair<P, data::FiltroLista*> listas[] = {
            {P::Func, &f.listaFunc},       {P::Orgao, &f.listaOrgao}, {P::Lotacao, &f.listaLota},
            {P::Cargo, &f.listaCargo},     {P::Depto, &f.listaDepto}, {P::Setor, &f.listaSetor},
            {P::Fonte, &f.listaFonte}};
        for (const auto& [p, l] : listas) {
            l->codigos = m_listas[std::size_t(p)];
            l->excluir = m_exclui[std::size_t(p)];
        }
    } else {
        f.matricula = EFunc->text().trimmed();
        f.orgao = EOrg->text().trimmed();
        f.lotacao = EdtLotacao->text().trimmed();
        f.cargo = EdtCargo->text().trimmed();
        f.depto = EDepto->text().trimmed();
        f.setor = ESetor->text().trimmed();
        f.fonte = EFonte->text().trimmed();
    }
    s.banco = QStringLiteral("104");
    const QString nivel = CBBNIVEL->currentText();
    if (nivel == u"Nível Superior")
        s.nivel = QStringLiteral("S");
    else if (nivel == u"Nível médio")
        s.nivel = QStringLiteral("N");
    return s;
}

bool TFrmPagCaixaCNAB150::camposValidos()
{
    // A remittance from 1 to 999999, the payment date, the file name and the account
    // loaded (its counter is what the run advances) join the checks; each at fault is named.
    ui::CamposRecusados r(this);
    r.conferir(CBBMes->currentIndex() > 0, CBBMes, QStringLiteral("Mês"));
    r.conferir(EANo->text().trimmed().size() == 4, EANo, QStringLiteral("Ano"));
    r.conferir(!EcodConv->text().isEmpty(), EcodConv);
    r.conferir(preencherAgenciaConta(Eagencia, kTamanhoAgencia), Eagencia);
    r.conferir(preencherAgenciaConta(Econta, kTamanhoConta), Econta);
    const std::optional<qint64> remessa = numeroRemessa(ERem->text());
    r.conferir(!ERem->text().trimmed().isEmpty() && remessa && *remessa >= 1 && *remessa <= kMaiorRemessa, ERem);
    r.conferir(DEDataLanc->valida(), DEDataLanc);
    r.conferir(!Edit1->text().trimmed().isEmpty(), Edit1);
    if (r.vazio())
        r.conferir(m_conta.has_value(), EcodConv);
    if (!r.vazio()) {
        const bool daConta = r.recusou(EcodConv) || r.recusou(Eagencia) || r.recusou(Econta);
        erro(daConta ? r.mensagem() + QStringLiteral("\r\r") + notaCamposDaConta(m_conta.has_value(), false)
                     : r.mensagem());
        r.focarPrimeiro();
        return false;
    }
    // The paying branch as registered, with its check character.
    if (const auto recusa = data::recusaAgencia(data::kBancoCaixa, agenciaDe(Eagencia), QStringLiteral("Agência"))) {
        erro(*recusa + QStringLiteral("\r\r") + notaCamposDaConta(m_conta.has_value(), false));
        Eagencia->setFocus();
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

void TFrmPagCaixaCNAB150::erro(const QString& texto)
{
    ui::MessageBoxSink propria(this);
    data::MessageSink& s = m_ctx.env.mensagens ? *m_ctx.env.mensagens : propria;
    s.show(QStringLiteral("Erro"), texto, data::MessageSink::Icon::Error);
}

QString TFrmPagCaixaCNAB150::textoOperacao(const QDate& data, const QTime& hora) const
{
    QString op = QStringLiteral("Geração de Remessa - Caixa Econômica. Data: ") + data.toString(QStringLiteral("dd/MM/yyyy"))
                 + QStringLiteral(" Hora: ") + hora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(". Competência: ")
                 + EANo->text().trimmed() + CBBMes->currentText().left(2) + QStringLiteral(", Tipo de Folha: ")
                 + CBBMov->currentData().toString().left(1) + QStringLiteral(". Ag: ") + agenciaDe(Eagencia)
                 + QStringLiteral(", Conta: ") + contaDe(Econta) + QStringLiteral(", Banco: ") + cnab150_impl::kBanco;
    const std::pair<const char*, const QLineEdit*> campos[] = {
        {". Funcionário: ", EFunc}, {". Órgão: ", EOrg},        {". Setor: ", ESetor}, {". Lotação: ", EdtLotacao},
        {". Departamento: ", EDepto}, {". Cargo: ", EdtCargo}, {". Fonte: ", EFonte}};
    for (const auto& [titulo, e] : campos)
        if (!e->text().isEmpty())
            op += QString::fromUtf8(titulo) + e->text();
    return op;
}

QString TFrmPagCaixaCNAB150::metadados()
{
    using cnab150_impl::dez;
    if (!EFunc->text().isEmpty())
        m_metaFunc = EFunc->text();
    if (!EOrg->text().isEmpty())
        m_metaOrgao = EOrg->text();
    if (!ESetor->text().isEmpty())
        m_metaSetor = ESetor->text();
    return dez(m_metaFunc) + dez(m_metaOrgao) + dez(m_metaSetor);
}

bool TFrmPagCaixaCNAB150::executarOK()
{
    try {
        BTNOKClick();
        return true;
    } catch (const data::Abort&) {
        return false;
    } catch (...) {
        ui::handleException(std::current_exception());
        return false;
    }
}

void TFrmPagCaixaCNAB150::BTNOKClick()
{
    using namespace cnab150_impl;
    if (m_rodando)
        return;
    if (!camposValidos())
        return;
    const SelecaoRemessa s = selecao();
    const FuncaoGeral::DbCtx c = db();
    // Codes that are no numbers are refused here, before anything reaches the database.
    try {
        (void)consultaRemessa(s);
    } catch (const data::FiltroBaseErro& x) {
        ui::MessageBoxSink propria(this);
        data::MessageSink& sk = m_ctx.env.mensagens ? *m_ctx.env.mensagens : propria;
        sk.show(data::kAttentionTitle, x.message(), data::MessageSink::Icon::Warning);
        return;
    }

    OpcoesPagamentoCaixa150 o;
    o.convenio = EcodConv->text();
    o.tipoCompromisso = EtipoCompromisso->text();
    o.numeroCompromisso = EnrCompromisso->text();
    o.agencia = agenciaDe(Eagencia);
    o.conta = contaDe(Econta);
    o.remessa = *numeroRemessa(ERem->text());
    o.dataPagamento = DEDataLanc->data();
    {
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {}, false, c.env);
        if (q.next())
            o.razaoSocial = q.value(0).toString();
        q.close();
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE"), {}, false, c.env);
        if (q.next())
            o.dataServidor = q.value(0).toDate();
    }
    const qint64 remessa = o.remessa;
    const qint64 codigoConta = m_conta->codigo;
    const QString meta = metadados();
    ExecucaoRemessa e;
    e.selecao = s;
    e.arquivo = Edit1->text().trimmed();
    e.incluirZerados = true;
    e.formato = [o] { return formatoCaixa150(o); };
    e.historico = [this, s, meta, codigoConta, remessa](db::Transaction& tx) {
        const QDate hoje = QDate::currentDate();
        const QTime agora = QTime::currentTime();
        FuncaoGeral::preencheHistoricoRegistros(tx, m_ctx.dm->operatorName(), meta, s.filtro.ano + s.filtro.mes,
                                                agenciaDe(Eagencia) + u' ' + contaDe(Econta) + u' '
                                                    + cnab150_impl::kBanco,
                                                textoOperacao(hoje, agora), QString(), agora, hoje,
                                                FuncaoGeral::Confirmacao::Nenhuma);
        avancarRemessa(tx, codigoConta, remessa);
    };
    TDm* dm = m_ctx.dm;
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
        bool& b;
        ~Fim() { b = false; }
    } fim{m_rodando};
    try {
        r = executarRemessa(c, e);
    } catch (const RecusaRemessa& x) {
        erro(x.mensagem());
        return;
    } catch (const textfile::Error& x) {
        erro(kErroArquivo + QStringLiteral("\r\r") + x.message());
        return;
    } catch (const std::exception&) {
        erro(kErroArquivo);
        return;
    }
    LProg->setText(QStringLiteral("Funcionário %1 de %1").arg(r.linhas));
    ui::MessageBoxSink propria(this);
    data::MessageSink& sk = m_ctx.env.mensagens ? *m_ctx.env.mensagens : propria;
    // What an interrupted earlier run left under these names.
    for (const QString& a : std::as_const(r.avisos))
        sk.show(data::kAttentionTitle, a, data::MessageSink::Icon::Warning);
    switch (r.situacao) {
    case ResultadoRemessa::Situacao::Negativo:
        erro(kNegativo);
        return;
    case ResultadoRemessa::Situacao::SemRegistros:
        sk.show(data::kAttentionTitle, kSemRegistros, data::MessageSink::Icon::Information);
        return;
    case ResultadoRemessa::Situacao::Cancelado:
        sk.show(data::kAppTitle, kCancelado, data::MessageSink::Icon::None);
        return;
    case ResultadoRemessa::Situacao::Gerado:
        break;
    }
    // The next file of the account takes the next number.
    m_conta->ultRemessa = remessa + 1;
    ERem->setText(textoRemessa(remessa + 1));
    if (r.zerados > 0)
        sk.show(data::kAttentionTitle, kZerado, data::MessageSink::Icon::Warning);
    resumo(s, r);
}

void TFrmPagCaixaCNAB150::resumo(const SelecaoRemessa& s, const ResultadoRemessa& r)
{
    ui::MessageBoxQuestion propria(this);
    ui::IQuestion* q = m_ctx.question ? m_ctx.question : &propria;
    reports::ParametrosPagamento p;
    p.tipocont = QStringLiteral("REMPAGCX150");
    if (q->askYesNo(QStringLiteral("Confirmação"), QStringLiteral("Deseja Imprimir o Relatório do Pagamento ?"))) {
        // The report with nothing of the summary filled.
        const report::Document d = reports::TRptPagamento::documentoRemessa(db(), m_ctx.dm->operatorName(), p, s);
        if (mostrarDocumento)
            mostrarDocumento(d);
        return;
    }
    TFrmResPAg res(this);
    res.parametros = p;
    res.pergunta = m_ctx.question;
    res.gerarRelatorio = [this, s](const reports::ParametrosPagamento& pp) {
        return reports::TRptPagamento::documentoRemessa(db(), m_ctx.dm->operatorName(), pp, s);
    };
    res.mostrarTotais(r.total, r.linhas);
    if (mostrarResumo)
        mostrarResumo(res);
}

// ------------------------------------------------------------------ movement instructions

const QStringList& TFArvoreInstMov::entradas()
{
    static const QStringList l{
        QStringLiteral("00 - Inclusão de Registro Detalhe Liberado"),
        QStringLiteral("09 - Inclusão do Registro Detalhe Bloqueado"),
        QStringLiteral("10 - Alteração do Pagamento Liberado para Bloqueado /Bloqueio/"),
        QStringLiteral("11 - Alteração do Pagamento Bloqueado para liberado /Liberação/"),
        QStringLiteral("17 - Alteração do Valor do Título"),
        QStringLiteral("19 - Alteração da Data de Pagamento"),
        QStringLiteral("23 - Pagamento Direto ao Fornecedor - Baixar"),
        QStringLiteral("25 - Manutenção em Carteira - Não Pagar"),
        QStringLiteral("27 - Retirada de Carteira - Não Pagar"),
        QStringLiteral("33 - Estorno por Devolução da Câmara Centralizadora /somente para Movimento do tipo 3/"),
        QStringLiteral("40 - Alegação do Sacado"),
        QStringLiteral("99 - Exclusão do registro detalhe incluído"),
    };
    return l;
}

TFArvoreInstMov::TFArvoreInstMov(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FArvoreInstMov"));
    setWindowTitle(QStringLiteral("Instrução para o Movimento"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* l = new QVBoxLayout(this);
    TVInstMov = new QTreeWidget(this);
    TVInstMov->setObjectName(QStringLiteral("TVInstMov"));
    TVInstMov->setHeaderHidden(true);
    for (const QString& e : entradas())
        new QTreeWidgetItem(TVInstMov, QStringList{e});
    l->addWidget(TVInstMov);
    resize(520, 320);
    connect(TVInstMov, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

} // namespace bank::forms
