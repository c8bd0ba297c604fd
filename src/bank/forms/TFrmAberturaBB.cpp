/*
 * Lets the operator gather bonds and remittance data, then writes the account-opening file for
 * Banco do Brasil. Bonds reach the list singly, through a typed or searched registration, or in
 * bulk by account; the list hands them over when OK is pressed. OK copies the fields into an
 * EntradaAberturaBB, stops at the first missing or refused item, and passes everything to
 * processaAbertura with a progress callback. The pickers and the file dialog are replaceable
 * functions set in the constructor, and every database step goes through db(), which needs a data
 * module in the context.
 */
#include "bank/forms/TFrmAberturaBB.h"

#include "bank/UAbeturaBB.h"
#include "bank/forms/CamposConta.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeralSql.h"
#include "data/TDm.h"
#include "ui/CampoData.h"
#include "ui/CodeLists.h"
#include "ui/SearchWriteBack.h"
#include "ui/TFArvore.h"
#include "ui/TFormSearch.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace bank::forms {

namespace {
namespace abertura_form_impl {

QLineEdit* edit(QWidget* pai, const char* nome, int maximo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(maximo);
    return e;
}

// On leaving, a non-empty edit is filled on the left with "0" to its width.
void zerosAoSair(QLineEdit* e, int largura)
{
    // Runs on Enter or when the focus leaves, so "12" in a field of width 5 becomes "00012". A
    // blank field stays blank, and setText does not emit editingFinished, so the handler does not
    // repeat itself.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e, largura] {
        const QString t = e->text().trimmed();
        if (!t.isEmpty())
            e->setText(t.rightJustified(largura, u'0'));
    });
}

// The label takes its parent from the buddy, which must therefore already have one. The letter
// after "&" in the text moves the focus to the buddy.
QLabel* rotulo(const QString& texto, QWidget* buddy)
{
    auto* l = new QLabel(texto, buddy->parentWidget());
    l->setBuddy(buddy);
    return l;
}

} // namespace abertura_form_impl
} // namespace

TFrmAberturaBB::TFrmAberturaBB(ui::FiltroBaseContext context, QWidget* parent) : QDialog(parent), m_ctx(std::move(context))
{
    using namespace abertura_form_impl;
    setObjectName(QStringLiteral("FrmAberturaBB"));
    setWindowTitle(QStringLiteral("Abertura de Contas BB"));
    auto* v = new QVBoxLayout(this);

    auto* dados = new QWidget(this);
    auto* g = new QGridLayout(dados);
    g->setContentsMargins(0, 0, 0, 0);
    ERem = edit(dados, "ERem", 5);
    zerosAoSair(ERem, 5);
    DData = new ui::CampoData(dados);
    DData->setObjectName(QStringLiteral("DData"));
    ENProcesso = edit(dados, "ENProcesso", 5);
    zerosAoSair(ENProcesso, 5);
    EMCI = edit(dados, "EMCI", 9);
    zerosAoSair(EMCI, 9);
    EGSetex = edit(dados, "EGSetex", 3);
    // Leaving the group field also emits the MCI field's signal and so runs its zero fill; the
    // group's own text is not filled.
    connect(EGSetex, &QLineEdit::editingFinished, EMCI, &QLineEdit::editingFinished);
    Eagencia = edit(dados, "Eagencia", 5);
    Econta = edit(dados, "Econta", 12);
    BtnSElConta = new QPushButton(QStringLiteral("..."), dados);
    BtnSElConta->setObjectName(QStringLiteral("BtnSElConta"));
    BtnSElConta->setToolTip(QStringLiteral("Contas do BB"));
    g->addWidget(rotulo(QStringLiteral("Nº &Remessa"), ERem), 0, 0);
    g->addWidget(ERem, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Data de &emissão"), DData), 0, 2);
    g->addWidget(DData, 0, 3);
    g->addWidget(rotulo(QStringLiteral("&Processo"), ENProcesso), 0, 4);
    g->addWidget(ENProcesso, 0, 5);
    g->addWidget(rotulo(QStringLiteral("Cód. &MCI"), EMCI), 1, 0);
    g->addWidget(EMCI, 1, 1);
    g->addWidget(rotulo(QStringLiteral("&Grupo Setex"), EGSetex), 1, 2);
    g->addWidget(EGSetex, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Agênc&ia"), Eagencia), 2, 0);
    g->addWidget(Eagencia, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Co&nta"), Econta), 2, 2);
    g->addWidget(Econta, 2, 3);
    g->addWidget(BtnSElConta, 2, 4);
    v->addWidget(dados);

    // The lookup calls db() each time it is needed, not once here, so the form can be built
    // without a data module as long as no registration is looked up.
    lista = new ListaVinculosBB([this](const QString& m) { return FuncaoGeral::MostrarVincFunc(db(), m); }, this);
    lista->avisar = [this](const QString& t) { mensagem(data::kAttentionTitle, t, data::MessageSink::Icon::Warning); };
    v->addWidget(lista, 1);

    auto* grupo = new QGroupBox(QStringLiteral("Adicionar Funcionários com Conta igual a "), this);
    auto* gg = new QGridLayout(grupo);
    EfiltConta = edit(grupo, "EfiltConta", 12);
    zerosAoSair(EfiltConta, 12);
    TBXButton3 = new QPushButton(QStringLiteral("Adicionar &todos"), grupo);
    TBXButton3->setObjectName(QStringLiteral("TBXButton3"));
    gg->addWidget(EfiltConta, 0, 0);
    gg->addWidget(TBXButton3, 0, 1);
    v->addWidget(grupo);

    // The shared foot is built by one function for more than one form; its pointers are copied
    // into this form's own members, and the local struct can then go.
    const RodapeArquivoBB rodape = montarRodapeArquivo(this, v, QStringLiteral("&Salvar em:"));
    Edit1 = rodape.Edit1;
    BitBtn1 = rodape.BitBtn1;
    Lprog = rodape.Lprog;
    GProg = rodape.GProg;
    BTNOK = rodape.BTNOK;
    BTNCancelar = rodape.BTNCancelar;

    // These are defaults. Callers may replace them after construction, because the button handlers
    // read the members at the moment of the click.
    escolherArquivo = [this](const QString& proposto) { return QFileDialog::getSaveFileName(this, QString(), proposto); };
    escolherConta = [this] {
        // Finds the target fields by object name within this form, so renaming Eagencia or Econta
        // would break the link with the picker.
        ui::ReceptorPorNome receptor(this);
        ui::TFArvore::Contexto c;
        c.varvore = ui::codelists::kContaBB;
        c.nomeform = ui::codelists::kFormAberturaBB;
        c.receptor = &receptor;
        c.dm = m_ctx.dm;
        c.env = m_ctx.env;
        ui::TFArvore::mostrar(c, this);
    };
    pesquisarVinculo = [this] {
        ui::FormSearchContext c;
        c.dm = m_ctx.dm;
        c.env = m_ctx.env;
        c.nomeform = ui::codelists::kFormAberturaBB;
        c.tabSearch = QStringLiteral("TBLVINCFUNC");
        // Declared before the search form that holds its address, so it is destroyed after it.
        ui::WidgetWriteBackTarget alvo(this, m_ctx.dm, m_ctx.env);
        ui::TFormSearch busca(c, &alvo, this, this);
        busca.exec();
    };
    // Goes through the member instead of copying it, so a pesquisarVinculo replaced later is the
    // one F2 runs.
    lista->pesquisar = [this] {
        if (pesquisarVinculo)
            pesquisarVinculo();
    };
    connect(BtnSElConta, &QPushButton::clicked, this, [this] {
        if (escolherConta)
            escolherConta();
    });
    connect(TBXButton3, &QPushButton::clicked, this, [this] { TBXButton3Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });
    connect(BTNCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // The entity's MCI code and Setex group.
    if (m_ctx.dm) {
        FuncaoGeral::QryTemp q(m_ctx.dm->VADIravid);
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT MCIBB, SETEX FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {}, false,
                               m_ctx.env);
        // Without a default entity both fields stay empty, and a null column gives an empty text.
        // Setting the text does not emit editingFinished, so an MCI code shorter than 9 digits is
        // filled with zeros only once that signal comes.
        if (q.next()) {
            EMCI->setText(q.value(0).isNull() ? QString() : q.value(0).toString().trimmed());
            EGSetex->setText(q.value(1).isNull() ? QString() : q.value(1).toString().trimmed());
        }
    }
}

FuncaoGeral::DbCtx TFrmAberturaBB::db() const
{
    // Stops with a clear error instead of dereferencing a null data module. BTNOKClick calls this
    // inside its try block, so there the error becomes a message.
    if (!m_ctx.dm)
        throw std::logic_error("TFrmAberturaBB: no data module");
    return FuncaoGeral::ContextoDe(*m_ctx.dm, nullptr, m_ctx.env);
}

void TFrmAberturaBB::mensagem(const QString& titulo, const QString& texto, data::MessageSink::Icon icone)
{
    // Without a message sink in the context the text is dropped silently.
    if (m_ctx.env.mensagens)
        m_ctx.env.mensagens->show(titulo, texto, icone);
}

// Adds at the end of the list the bonds paid into the given account. Nothing is compared with the
// rows already there, so pressing the button twice lists the same bonds twice.
void TFrmAberturaBB::TBXButton3Click()
{
    const QString conta = EfiltConta->text().trimmed();
    if (conta.isEmpty())
        return;
    std::vector<std::pair<QString, QString>> novos;
    // The account is filled again here, so the search does not depend on the field having been
    // left first: "12345" is looked up as "000000012345".
    for (const EntradaLista& e : vinculosComConta(db(), conta.rightJustified(12, u'0')))
        novos.emplace_back(e.matricula, e.nome);
    lista->acrescentar(novos);
}

void TFrmAberturaBB::BitBtn1Click()
{
    // Proposes a name from the remittance number, such as "MCI00012.REM" for "00012". An empty
    // answer, as after a cancel, keeps the file already named.
    const QString nome = escolherArquivo ? escolherArquivo(QStringLiteral("MCI") + ERem->text().trimmed() + QStringLiteral(".REM"))
                                         : QString();
    if (!nome.isEmpty())
        Edit1->setText(nome);
}

// Works in a fixed order: collect the fields, check them, copy the list, then run. Nothing is
// written before the checks pass, and the success message is reached only when the run throws
// nothing.
void TFrmAberturaBB::BTNOKClick()
{
    // The progress callback processes events in the middle of a run, so another call could arrive
    // before the first has ended; it is ignored.
    if (m_rodando)
        return;
    EntradaAberturaBB e;
    e.remessa = ERem->text().trimmed();
    e.processo = ENProcesso->text().trimmed();
    e.codMci = EMCI->text().trimmed();
    e.grupoSetex = EGSetex->text().trimmed();
    e.agencia = Eagencia->text().trimmed();
    e.conta = Econta->text().trimmed();
    e.data = DData->data();
    // A valid date in hoje wins; otherwise the environment supplies the current one.
    e.hoje = hoje.isValid() ? hoje : m_ctx.env.dataDeHoje();
    // The checks form a chain: each later one runs only while falta is empty, so the operator sees
    // one reason at a time.
    QString falta = faltaAberturaBB(e);
    if (falta.isEmpty() && Edit1->text().trimmed().isEmpty())
        falta = QStringLiteral("Informe o arquivo em que a remessa será salva.");
    // Comes after the test for an empty name, because recusaPastaArquivo gives no reason for one.
    if (falta.isEmpty())
        falta = recusaPastaArquivo(Edit1->text());
    if (!falta.isEmpty()) {
        mensagem(data::kAttentionTitle, falta, data::MessageSink::Icon::Warning);
        return;
    }
    std::vector<EntradaLista> entradas;
    // The run works on this copy, in list order, and not on the widget's rows.
    for (const auto& [m, n] : lista->entradas())
        entradas.push_back({m, n});
    m_rodando = true;
    // Clears m_rodando on every way out, including the early returns in the handlers below. A
    // plain reset at the end would be skipped by those and leave OK dead until the form was
    // reopened.
    struct Fim
    {
        bool& r;
        ~Fim() { r = false; }
    } fim{m_rodando};
    const auto progresso = [this](qint64 feito, qint64 total) {
        // With a total of 0 the maximum is still 1, since Qt shows a range of 0 to 0 as a busy
        // gauge.
        GProg->setRange(0, int(std::max<qint64>(total, 1)));
        GProg->setValue(int(feito));
        // Repaints the gauge while keys and clicks wait until the run is over.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    try {
        // C++ takes the first handler that matches, so the two specific ones must stay before
        // std::exception.
        processaAbertura(db(), e, entradas, Edit1->text().trimmed(), progresso, renomear);
    } catch (const textfile::Error& x) {
        mensagem(QStringLiteral("Erro"), x.message(), data::MessageSink::Icon::Error);
        return;
    } catch (const data::MessageShownError&) {
        return; // a statement the database refused has shown its own message
    } catch (const std::exception& x) {
        mensagem(QStringLiteral("Erro"), QString::fromUtf8(x.what()), data::MessageSink::Icon::Error);
        return;
    }
    // Fills the gauge whatever the last progress call reported, and even if there was none.
    GProg->setValue(GProg->maximum());
    mensagem(data::kAppTitle, QStringLiteral("Operação Finalizada com Sucesso"), data::MessageSink::Icon::Information);
}

} // namespace bank::forms
