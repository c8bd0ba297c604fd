/*
 * Builds the employee import dialog and takes a file from selection through preview to import. The
 * radio buttons choose between two modes, and listaAtual(), modo() and BtnOKClick() all read that
 * choice, so each mode has its own list, file path and chosen posts. carregar() fills the preview
 * list; BtnOKClick() gathers the codes, has them checked and then imports by reading the loaded
 * file again. Because of that second reading, a post given to a preview row must also be kept in
 * m_cargos, which incluirCargo() does.
 */
#include "integration/forms/TFrmImportaFuncionarios.h"

#include "data/TDm.h"
#include "data/TDmPesquisa.h"
#include "employees/CadastroFuncionarios.h"
#include "integration/ImportaFuncionarios.h"
#include "integration/TrocaFuncionarios.h"
#include "integration/reports/TRptErrosImportFuncionario.h"
#include "platform/dataset/ClientDataset.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace integration::forms {

// The order of the steps matters: the lists get their fields before the grid shows them, the panel
// creates the edits before they are configured, and signals are connected once the widgets they
// touch exist. The database reads come near the end, inside runGuarded, after the whole layout has
// been built.
TFrmImportaFuncionarios::TFrmImportaFuncionarios(TrocaFormContext contexto, QWidget* parent)
    : QDialog(parent)
    , m_ctx(std::move(contexto))
    , m_proprio(std::make_unique<ds::ClientDataset>())
    , m_outros(std::make_unique<ds::ClientDataset>())
{
    setObjectName(QStringLiteral("FrmImportaFuncionarios"));
    setWindowTitle(QStringLiteral("Importar Funcionários"));
    troca::preparar(*m_proprio, troca::camposFuncionario());
    troca::preparar(*m_outros, troca::camposOutros());
    // Bound to the member and not to the parameter, because contexto has already been moved from
    // at this point.
    const ui::ContextoFiltros& f = m_ctx.filtros;
    m_pesquisar = ui::pesquisaPadrao(f.pesquisar, f.pesquisas, this, f.sqlEnv);
    m_painel = new ui::PainelFiltros(this, m_pesquisar, f.errorHandler);
    auto* raiz = new QVBoxLayout(this);

    auto* arquivo = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Abrir arquivo:"), this);
    EArquivo = new QLineEdit(this);
    EArquivo->setObjectName(QStringLiteral("EArquivo"));
    rotulo->setBuddy(EArquivo);
    Procurar = new QPushButton(QStringLiteral("&Procurar ..."), this);
    Procurar->setObjectName(QStringLiteral("Procurar"));
    arquivo->addWidget(rotulo);
    arquivo->addWidget(EArquivo, 1);
    arquivo->addWidget(Procurar);
    auto* sistema = new QGroupBox(QStringLiteral("Sistema"), this);
    sistema->setObjectName(QStringLiteral("RadioGroup1"));
    auto* ls = new QHBoxLayout(sistema);
    rbProprio = new QRadioButton(QStringLiteral("ZevorOzoze"), sistema);
    rbOutros = new QRadioButton(QStringLiteral("Outros"), sistema);
    rbProprio->setChecked(true);
    ls->addWidget(rbProprio);
    ls->addWidget(rbOutros);
    arquivo->addWidget(sistema);
    raiz->addLayout(arquivo);

    auto* gVis = new QGroupBox(QStringLiteral(" Visualização "), this);
    auto* lVis = new QVBoxLayout(gVis);
    m_fonte = new ui::DataSource(this);
    DBGFuncExp = new ui::DBGrid(m_fonte, gVis);
    DBGFuncExp->setObjectName(QStringLiteral("DBGFuncExp"));
    lVis->addWidget(DBGFuncExp);
    raiz->addWidget(gVis, 1);

    auto* gCodigos = new QGroupBox(
        QStringLiteral("Em cada um dos Campos a seguir use F2 para Pesquisar (Informe nos campos a seguir um valor padrão "
                       "existente nos cadastros)"),
        this);
    auto* grade = new QGridLayout(gCodigos);
    using ui::Cadastro;
    const FuncaoGeral::DbCtx dbc = ctx();
    // Takes the address of the member pointer so that colocarCampos() can set it; the member is
    // null until that call has run. Capturing dbc by reference is enough because k itself is used
    // only inside this constructor.
    const auto k = [&dbc](Cadastro c, QLineEdit** e, const char* n) { return ui::campoCadastro(c, e, n, dbc); };
    // Called when a name has to be shown, possibly long after construction, so it captures the
    // dialog and asks ctx() again instead of holding the local dbc.
    const ui::NomeDoCodigo nomeUo = [this](const QString& c) { return FuncaoGeral::MostrarUnidOrc(ctx(), c); };
    int linha = m_painel->colocarCampos(
        {k(Cadastro::Orgao, &ECdOrg, "ECdOrg").titulado("Órgão "),
         ui::CampoFiltro{&ECdUO, "ECdUO", "Unid. Orç.", "cdsFindUnidOrc", "CODIGO", nomeUo},
         k(Cadastro::Setor, &ECdSetor, "ECdSetor").titulado("Setor "),
         k(Cadastro::Depto, &ECDDepto, "ECDDepto").titulado("Departamento "),
         k(Cadastro::Lotacao, &ECdLota, "ECdLota").titulado("Lotação "),
         k(Cadastro::Fonte, &ECdFonte, "ECdFonte").titulado("Fonte "),
         k(Cadastro::Cargo, &ECdCargo, "ECdCargo").titulado("Cargo")},
        grade, 0, gCodigos);
    // Hidden, not left out: BtnOKClick() still reads its text into o.funcao, so the edit has to
    // exist.
    m_painel->mostrarCampo(ECdCargo, false);
    grade->setColumnStretch(2, 1);
    raiz->addWidget(gCodigos);

    auto* gLocal = new QGroupBox(QStringLiteral(" Localização do funcionário "), this);
    gLocal->setObjectName(QStringLiteral("GBLocalizacao"));
    auto* gradeLocal = new QGridLayout(gLocal);
    // The posting's F2 is the form's own (pesquisarLotacao), not the panel's.
    ui::CampoFiltro lotacao2 = k(Cadastro::Lotacao, &ECdLotacao2, "ECdLotacao2").titulado("Lotação (Use F2 para pesquisar)");
    lotacao2.lista = "";
    m_painel->colocarCampos({ui::CampoFiltro{&ENUM_SETOR, "ENUM_SETOR", "Setor (Use F2 para pesquisar)*",
                                             "cdsFindSetorNUM", "CODIGO", {}},
                             lotacao2},
                            gradeLocal, 0, gLocal);
    ENUM_SETOR->setMaxLength(7);
    ECdLotacao2->installEventFilter(this);
    raiz->addWidget(gLocal);

    auto* gOutros = new QGridLayout;
    JvDBLookupCombo1 = new QComboBox(this);
    JvDBLookupCombo1->setObjectName(QStringLiteral("JvDBLookupCombo1"));
    auto* lv = new QLabel(QStringLiteral("&Vínculo Empregatício "), this);
    lv->setBuddy(JvDBLookupCombo1);
    gOutros->addWidget(lv, 0, 0);
    gOutros->addWidget(JvDBLookupCombo1, 0, 1);
    m_painel->colocarCampos({k(Cadastro::Cargo, &ECdInsereCargos, "ECdInsereCargos")
                                 .titulado("Incluir Cargos (Use F2 para pesquisar)")},
                            gOutros, 1, this);
    raiz->addLayout(gOutros);
    // Installed after the panel has placed the field. Qt calls the most recently installed filter
    // first, so this dialog sees F2 before any filter added earlier.
    ECdInsereCargos->installEventFilter(this);

    LProg = new QLabel(QStringLiteral("Progresso"), this);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(this);
    GProg->setObjectName(QStringLiteral("GProg"));
    raiz->addWidget(LProg);
    raiz->addWidget(GProg);
    auto* botoes = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    botoes->addStretch(1);
    botoes->addWidget(BtnOK);
    raiz->addLayout(botoes);
    (void)linha;

    connect(Procurar, &QPushButton::clicked, this, &TFrmImportaFuncionarios::ProcurarClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmImportaFuncionarios::BtnOKClick);
    // One connection covers both directions: the two buttons exclude each other, so choosing
    // either one toggles rbProprio.
    connect(rbProprio, &QRadioButton::toggled, this, [this] { mostrarLista(); });
    connect(ENUM_SETOR, &QLineEdit::textChanged, this, [this](const QString& t) {
        ui::runGuarded(
            [&] {
                // Runs on each change of the text, so partial numbers are looked up too. The
                // latest result replaces all five organisation codes and the name beside the
                // field, which keeps them from mixing two sectors.
                const auto s = employees::SetorPorNumero(ctx().tx, t.toUpper());
                // Tells "not found" from a code of zero: a found sector with code 12 gives "12",
                // while no sector gives an empty string, not "0". pesquisarLotacao() relies on
                // that empty text.
                auto codigo = [&](std::int64_t c) { return s ? QString::number(c) : QString(); };
                ECdSetor->setText(codigo(s ? s->setor : 0));
                ECdFonte->setText(codigo(s ? s->fonte : 0));
                ECdUO->setText(codigo(s ? s->unidOrc : 0));
                ECdOrg->setText(codigo(s ? s->orgao : 0));
                ECDDepto->setText(codigo(s ? s->departamento : 0));
                m_painel->nome(ENUM_SETOR)->setText(s ? s->nomeSetor : QString());
            },
            m_ctx.filtros.errorHandler);
    });
    // Copies one way only. A value typed straight into ECdLota stays until ECdLotacao2 changes
    // again, and clearing ECdLotacao2 clears ECdLota as well.
    connect(ECdLotacao2, &QLineEdit::textChanged, this, [this](const QString& t) { ECdLota->setText(t.trimmed()); });

    ui::runGuarded(
        [&] {
            if (f.nomeform)
                *f.nomeform = QStringLiteral("FRMIMPORTARFUNC");
            db::Transaction& tx = ctx().tx;
            // A NULL setting counts as 0 and hides the location group. Only its visibility depends
            // on this; the fields and their connections exist either way.
            const bool local =
                db::scalar(tx, QStringLiteral("SELECT FIRST 1 COALESCE(REL_ORG_UO_FON_SET, 0) FROM PARAMS_SYSTEM")).toInt() != 0;
            gLocal->setVisible(local);
            db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME FROM VINCULOS ORDER BY NOME"));
            q.execute();
            // The blank first entry carries an invalid QVariant. BtnOKClick() tests for that and
            // leaves o.vinculo untouched when no bond type is chosen.
            JvDBLookupCombo1->addItem(QString(), QVariant());
            while (q.next())
                JvDBLookupCombo1->addItem(q.value(1).toString(), QVariant::fromValue<qlonglong>(q.value(0).toInt()));
        },
        f.errorHandler);
    // Needed once by hand: rbProprio was checked before its signal was connected, so nothing has
    // attached a list to the grid yet.
    mostrarLista();
}

// The two lists are members and are destroyed before QObject deletes the child widgets. Detaching
// the data source here keeps it and the grid from pointing at a list that is already gone.
TFrmImportaFuncionarios::~TFrmImportaFuncionarios()
{
    m_fonte->setDataset(nullptr);
}

// Built anew for each call from the data module in the context, so filtros.dm must be set for as
// long as the dialog lives.
FuncaoGeral::DbCtx TFrmImportaFuncionarios::ctx() const
{
    return FuncaoGeral::ContextoDe(*m_ctx.filtros.dm, nullptr, m_ctx.filtros.sqlEnv);
}

ds::ClientDataset& TFrmImportaFuncionarios::listaAtual()
{
    return rbProprio->isChecked() ? *m_proprio : *m_outros;
}

// The result is the index into m_arquivo and m_cargos. It must agree with listaAtual(), otherwise
// the posts of one mode would be applied to the file of the other.
int TFrmImportaFuncionarios::modo() const
{
    return rbProprio->isChecked() ? 0 : 1;
}

// The post column has a different field name in each layout, CARGO or CD_CARGO, so the columns are
// set again whenever the list changes. incluirCargo() makes the same distinction.
void TFrmImportaFuncionarios::mostrarLista()
{
    m_fonte->setDataset(&listaAtual());
    DBGFuncExp->setColumns({QStringLiteral("NOME"), QStringLiteral("CPF"), QStringLiteral("DAT_ADMISS"),
                            QStringLiteral("DAT_DESLIGA"), rbProprio->isChecked() ? QStringLiteral("CARGO")
                                                                                  : QStringLiteral("CD_CARGO")});
}

void TFrmImportaFuncionarios::ProcurarClick()
{
    const QString p = abrirArquivo(m_ctx, this, QStringLiteral("FUNCIONARIOS.XML"), QStringLiteral("Arquivo XML|*.XML"));
    if (!p.isEmpty())
        EArquivo->setText(p);
    // Runs even when no file was picked, so a path typed by hand in EArquivo is loaded by the same
    // button.
    carregar();
}

// Replaces the list, path and posts of the selected mode only; whatever the other mode has loaded
// stays as it is.
void TFrmImportaFuncionarios::carregar()
{
    ds::ClientDataset& l = listaAtual();
    const QString caminho = EArquivo->text().trimmed();
    // Path and posts are dropped before the attempt. A failed load then leaves no file to import,
    // and posts kept by row number cannot land on the rows of a different file.
    m_arquivo[modo()].clear();
    m_cargos[modo()].clear();
    ui::runGuarded(
        [&] {
            l.emptyDataset();
            l.loadFromFile(caminho);
            // Reached only if loadFromFile() did not throw, so a non-empty path means that the
            // file was read once with success.
            m_arquivo[modo()] = caminho;
        },
        m_ctx.filtros.errorHandler);
    // A file of another layout leaves the list empty, ready for the next one.
    if (!l.isActive())
        troca::preparar(l, rbProprio->isChecked() ? troca::camposFuncionario() : troca::camposOutros());
    l.first();
}

// Returning true consumes F2, so neither the edit nor a filter installed earlier handles it a
// second time. Other keys and objects go on to QDialog.
bool TFrmImportaFuncionarios::eventFilter(QObject* o, QEvent* e)
{
    if (o == ECdInsereCargos && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        // The post is assigned only when the search reports success. Typing a code into the field
        // does not change a row by itself.
        if (m_painel->campos().pesquisar(ECdInsereCargos))
            incluirCargo(ECdInsereCargos->text().trimmed());
        return true;
    }
    if (o == ECdLotacao2 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        pesquisarLotacao();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Writes the post in two places: the list, which the grid shows and which is imported when no file
// is loaded, and m_cargos, which goes along with the file. An empty code or an empty list changes
// nothing.
void TFrmImportaFuncionarios::incluirCargo(const QString& codigo)
{
    ds::ClientDataset& l = listaAtual();
    if (codigo.isEmpty() || l.isEmpty())
        return;
    ui::runGuarded(
        [&] {
            l.edit();
            l.fieldByName(rbProprio->isChecked() ? QStringLiteral("CARGO") : QStringLiteral("CD_CARGO"))
                .setAsInt(codigo.toLongLong());
            l.post();
            // Stored after post(), so a row that could not be saved gets no entry. Keys count from
            // 1 while currentRow() counts from 0: with the third row selected, currentRow() is 2
            // and the key is 3. Choosing again for the same row overwrites the entry.
            m_cargos[modo()][l.currentRow() + 1] = codigo.toLongLong();
        },
        m_ctx.filtros.errorHandler);
}

// Works in three steps: require a sector, restrict the list to its organ, then run the search. The
// chosen code goes into ECdLotacao2, whose change signal carries it on to ECdLota.
void TFrmImportaFuncionarios::pesquisarLotacao()
{
    // A number that names no sector leaves the organ unknown: the same as none.
    if (ENUM_SETOR->text().trimmed().isEmpty() || ECdSetor->text().trimmed().isEmpty()) {
        m_ctx.filtros.mensagens->show(data::kAppTitle, kMsgSetorAntesDaLotacao, data::MessageSink::Icon::Warning);
        ENUM_SETOR->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui::runGuarded(
        [&] {
            const QString lista = QStringLiteral("CdsLotacaoNUM");
            // The organ must be set before m_pesquisar runs, because the search uses the list as
            // it stands then. Without a search module, or without this list in it, the parameter
            // is skipped.
            if (TDmPesquisa* p = m_ctx.filtros.pesquisas; p && p->hasList(lista))
                p->list(lista).dataset->setParam(QStringLiteral("PRIV_CD_ORGAO"), FuncaoGeral::ParamInteiro(ECdOrg->text()));
            const std::optional<QString> escolhido = m_pesquisar ? m_pesquisar(lista, QStringLiteral("CODIGO")) : std::nullopt;
            if (escolhido && !escolhido->trimmed().isEmpty())
                ECdLotacao2->setText(escolhido->trimmed());
        },
        m_ctx.filtros.errorHandler);
}

// Collects the choices, has checarOpcoes() judge them, imports and then reports. Each return
// inside the lambda ends only the lambda, which is also the end of the work here.
void TFrmImportaFuncionarios::BtnOKClick()
{
    OpcoesImportacao o;
    o.modo = rbProprio->isChecked() ? ModoImportacao::Proprio : ModoImportacao::Outros;
    o.orgao = ECdOrg->text();
    o.unidOrc = ECdUO->text();
    o.setor = ECdSetor->text();
    o.departamento = ECDDepto->text();
    o.lotacao = ECdLota->text();
    o.fonte = ECdFonte->text();
    if (JvDBLookupCombo1->currentData().isValid())
        o.vinculo = JvDBLookupCombo1->currentData().toLongLong();
    o.funcao = ECdCargo->text();
    // Only tells whether the field holds something; the posts themselves come from the list rows
    // or from m_cargos, not from this text.
    o.cargoDaLinha = !ECdInsereCargos->text().trimmed().isEmpty();
    data::MessageSink& msg = *m_ctx.filtros.mensagens;
    ui::runGuarded(
        [&] {
            db::Transaction& tx = ctx().tx;
            // An empty string means the options are acceptable. Any other text is shown as it is,
            // and the import does not start.
            const QString problema = checarOpcoes(tx, o);
            if (!problema.isEmpty()) {
                msg.show(data::kAttentionTitle, problema, data::MessageSink::Icon::Warning);
                return;
            }
            ds::ClientDataset& l = listaAtual();
            // The maximum is at least 1, because a QProgressBar with a range of 0 to 0 shows a
            // busy animation instead of an empty bar.
            GProg->setRange(0, std::max(1, l.recordCount()));
            const auto progresso = [this](int i, int n) {
                LProg->setText(QStringLiteral("Funcionário %1 de %2").arg(i).arg(n));
                GProg->setRange(0, std::max(1, n));
                GProg->setValue(i);
                // The import runs on the interface thread, so the label and bar are repainted only
                // if pending events are processed here.
                QApplication::processEvents();
            };
            ResultadoImportacao r;
            try {
                // The loaded file itself, read a batch of rows at a time; with none loaded the list is empty.
                const QString& arquivo = m_arquivo[modo()];
                // With a path, rows come from the file and the posts from m_cargos; without one,
                // from the list, where incluirCargo() has already written the posts.
                r = arquivo.isEmpty() ? importarFuncionarios(tx, l, o, progresso)
                                      : importarArquivoFuncionarios(tx, arquivo, o, progresso, m_cargos[modo()]);
            } catch (const FalhaImportacao& e) {
                // Caught here and not by the general handler so that the message can name the
                // registration at which the import failed.
                msg.show(data::kAppTitle, kMsgErroImportar + e.matricula, data::MessageSink::Icon::Error);
                return;
            }
            if (!r.gravado)
                msg.show(data::kAttentionTitle, kMsgLinhasComProblema, data::MessageSink::Icon::Warning);
            else
                msg.show(data::kAppTitle, kMsgImportados, data::MessageSink::Icon::Information);
            // Independent of r.gravado: the report opens whenever errors were returned, after the
            // message about the outcome.
            if (!r.erros.empty())
                previsualizar(m_ctx, this, reports::TRptErrosImportFuncionario(),
                              reports::dadosErrosImportFuncionario(r.erros));
        },
        m_ctx.filtros.errorHandler);
}

} // namespace integration::forms
