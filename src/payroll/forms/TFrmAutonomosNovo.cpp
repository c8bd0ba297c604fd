/*
 * Runs a two-page form: self-employed workers on the first page, the payments of the current
 * worker on the second. A description of sources, pages and fields is handed to the base form, and
 * the code here adds what ties the pages together. Entering the second page opens the payments by
 * the worker's CODIGO; going back finds the worker again, with `m_escolhido` carrying a search's
 * choice across the switch. Saving writes the worker's code into the payment, and the PIS and
 * municipality code are checked or looked up as they are entered.
 */
#include "payroll/forms/TFrmAutonomosNovo.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "payroll/ItensMes.h"
#include "payroll/forms/Campos.h"
#include "platform/dataset/Dataset.h"
#include "ui/DataSource.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace payroll::forms {

using registers::ControlKind;
using registers::FieldDescription;

namespace {
namespace autonomos_impl {

const QString kPagina1 = QStringLiteral("Dados do Autônomo");
const QString kPagina2 = QStringLiteral("Movimentações");
// `carregarPagamentos` binds the parameter from the current worker's CODIGO, so this can only be
// opened once there is one.
const QString kPagamentos = QStringLiteral("select * from autonomos_lancamentos where cd_autonomo = :CD_AUTONOMO");

// Field names are plain ASCII, while captions carry accents and are therefore read as UTF-8.
// Without the last two arguments the field belongs to the worker's source and page.
FieldDescription campo(const char* f, const char* cap, ControlKind k, int source = 0, const QString& page = kPagina1)
{
    return campoDe(QString::fromLatin1(f), QString::fromUtf8(cap), k, source, page);
}

registers::RegisterDescription descricaoAutonomos()
{
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TFrmAutonomosNovo");
    d.caption = QStringLiteral("Movimentação de Autônomos");
    d.codigoform = QStringLiteral("T2369019");
    registers::SourceDescription w;
    w.index = 0;
    w.dataset = QStringLiteral("IBQAutonomos");
    w.listSql = QStringLiteral("select * from autonomos");
    w.keys = {QStringLiteral("CODIGO")};
    w.page = kPagina1;
    const std::pair<const char*, const char*> colunasAutonomo[] = {
        {"CODIGO", "Código"},      {"NOME", "Nome"},         {"PIS", "PIS"},
        {"DATANASC", "Data Nasc."}, {"CTPS", "CTPS"},         {"SERIE_CTPS", "Série CTPS"},
        {"RG", "RG"},              {"DTA_EMISS_RG", "Emissão RG"}, {"CPF", "CPF"},
        {"RUA", "Rua"},            {"NRUA", "Nº"},           {"CEP", "CEP"},
        {"UF", "UF"},              {"CIDADE", "Cidade"},     {"BAIRRO", "Bairro"},
        {"COD_IBGE", "Cód. IBGE"}, {"ORG_EXP_RG", "Órgão Exp. RG"}};
    for (const auto& [c, titulo] : colunasAutonomo)
        w.columns.push_back({QString::fromLatin1(c), QString::fromUtf8(titulo)});
    registers::SourceDescription p;
    p.index = 1;
    p.dataset = QStringLiteral("IBQAutMov");
    p.keys = {QStringLiteral("CODIGO")};
    p.page = kPagina2;
    // The payments depend on a worker, so they stay closed at start; no listSql is given because
    // `carregarPagamentos` sets the statement.
    p.openOnStart = false;
    const std::pair<const char*, const char*> colunasMovimento[] = {
        {"CODIGO", "Código"},         {"ANO_REF", "Ano"},
        {"MES_REF", "Mês"},           {"REMUNERACAO", "Remuneração"},
        {"INSS", "INSS"},             {"IRRF", "IRRF"},
        {"CBO", "CBO"},               {"CATEGORIA", "Categoria"},
        {"NR_RECIBO", "Nº Recibo"},   {"ISS", "ISS"},
        {"DESCRICAO_SERVICO", "Descrição do Serviço"}, {"AGENT_NOCIV", "Agente Nocivo"},
        {"CD_AUTONOMO", "Autônomo"},  {"BASE_INSS", "Base INSS"}};
    for (const auto& [c, titulo] : colunasMovimento)
        p.columns.push_back({QString::fromLatin1(c), QString::fromUtf8(titulo)});
    d.sources = {w, p};
    d.pages = {{kPagina1, 0, {}}, {kPagina2, 1, {}}};

    const QString endereco = QStringLiteral("Endereço (Use F2 para pesquisar a cidade de residência)");
    FieldDescription pis = campo("PIS", "PIS/PASEP", ControlKind::Number);
    pis.maxLength = 11;
    FieldDescription cpf = campo("CPF", "CPF", ControlKind::Number);
    cpf.maxLength = 11;
    FieldDescription org = campo("ORG_EXP_RG", "Órgão Expedidor", ControlKind::UpperText);
    org.maxLength = 6;
    FieldDescription ibge = campo("COD_IBGE", "Cód. IBGE", ControlKind::Code);
    ibge.searchList = QStringLiteral("cdsFindMunicipio");
    ibge.searchKey = QStringLiteral("COD_IBGE");
    ibge.group = endereco;
    // Works on a copy, so the field passed in is unchanged and the grouped one is returned.
    auto emEndereco = [&](FieldDescription f) { f.group = endereco; return f; };

    const QStringList meses = payroll::itensMes();
    QStringList valoresMes;
    // What is stored is the first two characters of each item, an item starting with "03" giving
    // "03". Values and items pair up by position, so both lists must keep the same order.
    for (const QString& item : meses)
        valoresMes << item.left(2);
    FieldDescription mes = campo("MES_REF", "Mês", ControlKind::List, 1, kPagina2);
    mes.items = meses;
    mes.values = valoresMes;
    FieldDescription cbo = campo("CBO", "CBO (F2 - Para Pesquisar)", ControlKind::Code, 1, kPagina2);
    cbo.searchList = QStringLiteral("cdsFindCBO");
    cbo.searchKey = QStringLiteral("ID_CBO");
    cbo.nameSql = QStringLiteral("SELECT NOME FROM CBO WHERE ID_CBO = :CODIGO");
    FieldDescription agente = campo("AGENT_NOCIV", "Agente Nocivo*", ControlKind::List, 1, kPagina2);
    agente.items = {QStringLiteral("00- Não Exposto (nunca esteve exposto)"),
                    QStringLiteral("01- Não Exposto (já esteve exposto)"),
                    QStringLiteral("02- Exposto (aposentadoria especial 15 anos de trabalho)"),
                    QStringLiteral("03- Exposto (aposentadoria especial 20 anos de trabalho)"),
                    QStringLiteral("04- Exposto (aposentadoria especial 25 anos de trabalho)"),
                    QStringLiteral("05- Não Exposto - Duplo Vínculo (nunca esteve exposto)"),
                    QStringLiteral("06- Não Exposto - Duplo Vínculo (já esteve exposto)"),
                    QStringLiteral("07- Exposto - Duplo Vínculo (aposentadoria especial 15 anos de trabalho)"),
                    QStringLiteral("08- Exposto - Duplo Vínculo (aposentadoria especial 20 anos de trabalho)"),
                    QStringLiteral("09- Exposto - Duplo Vínculo (aposentadoria especial 25 anos de trabalho)")};
    // The code is the two-digit start of the text, "04- Exposto..." giving "04", so every item
    // must keep that prefix.
    agente.storeChars = 2;
    FieldDescription categoria = campo("CATEGORIA", "Categoria*", ControlKind::List, 1, kPagina2);
    categoria.items = {QStringLiteral("13 - CONTRIBUINTE INDIVIDUAL - TRABALHADOR AUTÔNOMO OU A ESTE EQUIPARADO, "
                                      "INCLUSIVE O OPERADO DE MÁQUINA, COM CONTRIBUIÇÃO SOBRE REMUNERAÇÃO TRABALHADOR "
                                      "ASSOCIADO A COOPERATIVA DE PRODUÇÃO."),
                       QStringLiteral("15 - CONTRIBUINTE INDIVIDUAL - TRANSPORTADOR AUTÔNOMO, COM CONTRIBUIÇÃO SOBRE "
                                      "REMUNERACAO.")};
    // Matched by position with the two items above: the first stands for 13, the second for 15.
    categoria.values = {QStringLiteral("13"), QStringLiteral("15")};

    // CIDADE and UF are read-only because `municipioMudou` fills them from COD_IBGE. CD_AUTONOMO
    // has a grid column but no control here; `BTNSalvarClick` writes it.
    d.fields = {campo("NOME", "Nome", ControlKind::UpperText),
                pis,
                campo("DATANASC", "Nascimento", ControlKind::Date),
                campo("RG", "RG", ControlKind::Text),
                campo("DTA_EMISS_RG", "Data Emissão RG", ControlKind::Date),
                org,
                cpf,
                emEndereco(campo("RUA", "Logradouro", ControlKind::UpperText)),
                emEndereco(campo("NRUA", "Nº", ControlKind::Text)),
                emEndereco(campo("BAIRRO", "Bairro", ControlKind::UpperText)),
                emEndereco(campo("CEP", "CEP", ControlKind::Text)),
                ibge,
                emEndereco(campo("CIDADE", "Cidade", ControlKind::ReadOnly)),
                emEndereco(campo("UF", "UF", ControlKind::ReadOnly)),
                campo("ANO_REF", "Ano", ControlKind::Number, 1, kPagina2),
                mes,
                campo("REMUNERACAO", "Remuneração", ControlKind::Money, 1, kPagina2),
                campo("INSS", "INSS", ControlKind::ReadOnly, 1, kPagina2),
                campo("IRRF", "IRRF", ControlKind::Money, 1, kPagina2),
                campo("ISS", "ISS", ControlKind::ReadOnly, 1, kPagina2),
                campo("LIQUIDO", "Líquido", ControlKind::Money, 1, kPagina2),
                campo("NR_RECIBO", "Nº Recibo", ControlKind::Text, 1, kPagina2),
                cbo,
                campo("BASE_INSS", "Base INSS", ControlKind::ReadOnly, 1, kPagina2),
                agente,
                categoria,
                campo("DESCRICAO_SERVICO", "Descrição do Serviço", ControlKind::Text, 1, kPagina2)};
    d.rightInsert.clear();
    d.rightDelete.clear();
    d.searchList = QStringLiteral("cdsFindAutonomos");
    d.width = 820;
    d.height = 640;
    return d;
}

} // namespace autonomos_impl
} // namespace

using namespace autonomos_impl;

// The base is built from the description first, so the pages and controls used below already
// exist. Page 1 must have a QVBoxLayout, since the cast that puts the name line on top is
// unchecked.
TFrmAutonomosNovo::TFrmAutonomosNovo(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoAutonomos(), std::move(env), parent)
{
    BTNnovo->hide();
    BTNExcluir->hide();
    // The worker's name above his payments.
    ENomeAutonomo = new QLineEdit(pages()->widget(1));
    ENomeAutonomo->setObjectName(QStringLiteral("ENomeAutonomo"));
    ENomeAutonomo->setReadOnly(true);
    ENomeAutonomo->setProperty("tag", 1);
    static_cast<QVBoxLayout*>(pages()->widget(1)->layout())->insertWidget(0, ENomeAutonomo);
    if (QWidget* pis = control(QStringLiteral("PIS")))
        pis->installEventFilter(this);
    // Reacting to COD_IBGE alone keeps the lookup from being started again by its own writes to
    // CIDADE and UF. A null field names no column and is skipped.
    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (f && f->name() == QLatin1String("COD_IBGE"))
            municipioMudou();
    });
    mostrarBotoes();
}

// The buttons are shown after the base has handled the event, so its own handling cannot leave
// them hidden.
void TFrmAutonomosNovo::showEvent(QShowEvent* e)
{
    TfrmCadastro::showEvent(e);
    mostrarBotoes();
}

void TFrmAutonomosNovo::mostrarBotoes()
{
    BTNSalvar->show();
    BTNeditar->show();
    BTNCancelar->show();
}

// The check runs as the PIS field loses focus. The event still goes on to the base, whatever the
// check found.
bool TFrmAutonomosNovo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == control(QStringLiteral("PIS")))
        conferirPis();
    return TfrmCadastro::eventFilter(watched, event);
}

// True when there is nothing to object to: no PIS control, an empty number or a valid one.
// Otherwise it warns, puts the focus back on the field and returns false. A validation that throws
// counts as an invalid number, so the error does not escape into Qt's event handling.
bool TFrmAutonomosNovo::conferirPis()
{
    auto* e = qobject_cast<QLineEdit*>(control(QStringLiteral("PIS")));
    if (!e)
        return true;
    const QString pis = e->text().trimmed();
    if (pis.isEmpty())
        return true;
    bool valido = false;
    try {
        valido = FuncaoGeral::fc_valida_pispasep(pis);
    } catch (const std::exception&) {
        valido = false;    // letters in the number
    }
    if (valido)
        return true;
    messages().show(data::kAppTitle, kMsgPisInvalido, data::MessageSink::Icon::Warning);
    e->setFocus(Qt::OtherFocusReason);
    return false;
}

void TFrmAutonomosNovo::municipioMudou()
{
    ds::Dataset* d = dataset(0);
    // Outside editing nothing is looked up or written, so merely moving to another worker leaves
    // the stored city as it is.
    if (!d || !d->isEditing())
        return;
    run([&] {
        const QString codigo = d->fieldByName(QStringLiteral("COD_IBGE")).asString().trimmed();
        if (codigo.isEmpty()) {
            d->fieldByName(QStringLiteral("CIDADE")).clear();
            return;
        }
        db::Query q(dm().VADIravid, QStringLiteral("SELECT NOME_MUNICIPIO, COD_UF FROM MUNICIPIO WHERE COD_IBGE = :COD"));
        q.bind(QStringLiteral("COD"), codigo);
        q.execute();
        // A code with no row in MUNICIPIO gives empty texts, which replace the previous city and
        // state instead of leaving them beside the new code.
        const bool achou = q.next();
        const QString nome = achou ? q.value(0).toString().trimmed() : QString();
        const QString uf = achou ? q.value(1).toString().trimmed() : QString();
        q.close();
        // The name is cut to 20 characters: "São José do Rio Preto" has 21 and is kept as "São
        // José do Rio Pret".
        d->fieldByName(QStringLiteral("CIDADE")).setAsString(nome.left(20));
        d->fieldByName(QStringLiteral("UF")).setAsString(uf.left(2));
    });
}

// Needs both datasets and a current worker in source 0. The payments are closed before their
// statement is replaced, and the parameter is set after the statement that declares it. The name
// line is refreshed here too, so it always matches the payments just loaded.
void TFrmAutonomosNovo::carregarPagamentos()
{
    ds::Dataset* w = dataset(0);
    ds::Dataset* p = dataset(1);
    p->close();
    p->setSql(kPagamentos);
    p->setParam(QStringLiteral("CD_AUTONOMO"), w->fieldByName(QStringLiteral("CODIGO")).value());
    p->open();
    ENomeAutonomo->setText(w->fieldByName(QStringLiteral("NOME")).asString());
}

void TFrmAutonomosNovo::pageChanged(int pageIndex)
{
    run([&] {
        ds::Dataset* w = dataset(0);
        if (pageIndex == 1) {
            // Without a current worker there is no code to load payments for, so the form returns
            // to the first page.
            if (!w || !w->isActive() || w->isEmpty()) {
                pages()->setCurrentIndex(0);
                return;
            }
            carregarPagamentos();
            // The payments now follow the worker under the cursor, so an earlier choice is spent;
            // kept, it could override the payment row on the way back.
            m_escolhido.reset();
        } else if (pageIndex == 0) {
            ds::Dataset* p = dataset(1);
            // The worker to return to is, in order, the one chosen by a search, the owner of the
            // current payment, or the worker already current. If a search on the payments page
            // chose 12, the list is reread and placed on 12 even when 12 has no payments.
            db::Value atual = m_escolhido ? *m_escolhido
                              : (p->isActive() && !p->isEmpty() ? p->fieldByName(QStringLiteral("CD_AUTONOMO")).value()
                                                                : w->fieldByName(QStringLiteral("CODIGO")).value());
            rereadAndLocate(0, {atual});
            m_escolhido.reset();
        }
    });
    mostrarBotoes();
}

// Does nothing while a record is being edited, so a search cannot move the cursor away from
// unsaved changes. A cancelled search leaves the cursor and `m_escolhido` as they were.
void TFrmAutonomosNovo::BTNLocalizarClick()
{
    ds::Dataset* w = dataset(0);
    if (!w || activeDataSource()->isEditing())
        return;
    run([&] {
        const auto chosen = runSearch(QStringLiteral("cdsFindAutonomos"), QStringLiteral("CODIGO"));
        if (!chosen || chosen->isNull())
            return;
        ds::LocateOptions o;
        o.caseInsensitive = true;
        w->locate(QStringLiteral("CODIGO"), *chosen, o);
        m_escolhido = *chosen;
        // On the payments page the rows shown still belong to the previous worker, so they are
        // loaded again. This must follow `locate`, because the code is read from the worker's
        // current row.
        if (IndiceDataSource == 1)
            carregarPagamentos();
    });
}

void TFrmAutonomosNovo::BTNeditarClick()
{
    run([this] {
        // When editing does not start, the controls are left as they are.
        if (!editCurrent())
            return;
        for (const char* f : {"NOME", "PIS"})
            if (QWidget* w = control(QString::fromLatin1(f), 0))
                w->setEnabled(false);
        // Of the payment's controls only CBO and CATEGORIA are left out of this list. Both lists
        // are applied whichever page is being edited, and a control that does not exist is passed
        // over.
        for (const char* f : {"ANO_REF", "MES_REF", "AGENT_NOCIV", "NR_RECIBO", "REMUNERACAO", "BASE_INSS", "ISS", "INSS",
                              "IRRF", "DESCRICAO_SERVICO", "LIQUIDO"})
            if (QWidget* w = control(QString::fromLatin1(f), 1))
                w->setEnabled(false);
    });
}

void TFrmAutonomosNovo::BTNSalvarClick()
{
    run([this] {
        // The link to the worker is set just before saving, as no control on the page supplies it.
        // It is written only when the payment itself is being edited; saving from the first page
        // leaves the payments untouched.
        if (IndiceDataSource == 1 && dataset(1)->isEditing())
            dataset(1)->fieldByName(QStringLiteral("CD_AUTONOMO")).setValue(dataset(0)->fieldByName(QStringLiteral("CODIGO")).value());
        saveCurrent();
    });
}

} // namespace payroll::forms
