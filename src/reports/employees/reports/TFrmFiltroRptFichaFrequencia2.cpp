#include "reports/employees/reports/TFrmFiltroRptFichaFrequencia2.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "platform/system/Installation.h"
#include "reports/employees/reports/FichaFrequenciaComum.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace reports_employees {

namespace ficha_freq2_impl {

const QStringList kColunas = {"DATA",   "MATRICULA", "NOME",  "ORGAO",  "SETOR",  "CPF",   "CARGO",
                              "COMPETENCIA", "LOTACAO", "ADMISSAO", "ANO", "MES", "ENTMA", "SAIDMA",
                              "ENTTA",  "SAIDTA",    "ENTEX", "SAIDEX", "RUBRICA"};
const QStringList kCelulas = {"ENTMA", "SAIDMA", "ENTTA", "SAIDTA", "ENTEX", "SAIDEX", "RUBRICA"};

QString codigoNome(const db::Query& q, const char* codigo, const char* nome)
{
    return (q.value(QString::fromLatin1(codigo)).toString().trimmed() + QStringLiteral(" - ") +
            q.value(QString::fromLatin1(nome)).toString().trimmed())
        .left(60);
}

QString dataBr(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace ficha_freq2_impl

QString validarDatasFichaFreq2(const QDate& inicio, bool inicioVazio, const QDate& fim, bool fimVazio)
{
    if (inicioVazio || fimVazio)
        return QStringLiteral("Informe a data inicial e a data final.");
    if (!inicio.isValid() || !fim.isValid())
        return QStringLiteral("Data inicial ou final inválida.");
    return {};
}

data::ConsultaSelecao consultaFichaFreq2(const OpcoesFichaFreq2& o)
{
    data::SelecaoFuncionariosEscolhas s;
    s.base = o.base;
    s.base.ano.clear();
    s.base.mes.clear();
    s.base.tipoFolha.clear();
    s.base.listaUO = {};
    s.banco = o.banco;
    s.ordem = o.ordem;
    data::ConsultaSelecao c = data::selecaoFuncionarios(s);
    const QString ordem = data::ordemSelecaoFuncionarios(s.ordem);
    c.sql.chop(ordem.size());
    // With the advanced lists, the basic budget unit still narrows the bonds.
    if (o.base.avancado && !o.base.unidOrc.trimmed().isEmpty()) {
        bool ok = false;
        const qlonglong uo = o.base.unidOrc.trimmed().toLongLong(&ok);
        if (!ok)
            throw data::FiltroBaseErro(data::mensagemCodigoInvalido(QStringLiteral("unidade orçamentária"), o.base.unidOrc));
        c.sql += QStringLiteral(" AND VF.CD_UNID_ORC = :FF_UO");
        c.params.emplace_back(QStringLiteral("FF_UO"), db::Value(std::int64_t(uo)));
    }
    c.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM FOLHA FQ WHERE FQ.MATRICULA = VF.MATRICULA "
                            "AND FQ.ANO_REF = :FQ_ANO AND FQ.MES_REF = :FQ_MES)") +
             ordem;
    c.params.emplace_back(QStringLiteral("FQ_ANO"), db::Value(o.base.ano));
    c.params.emplace_back(QStringLiteral("FQ_MES"), db::Value(o.base.mes));
    return c;
}

QString dataPontoFichaFreq2(const QDate& d)
{
    static const QStringList dias = {QStringLiteral("seg"), QStringLiteral("ter"), QStringLiteral("qua"),
                                     QStringLiteral("qui"), QStringLiteral("sex"), QStringLiteral("sáb"),
                                     QStringLiteral("dom")};
    return d.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" - ") + dias.at(d.dayOfWeek() - 1);
}

report::DataSource linhasFichaFreq2(std::shared_ptr<db::Query> vinculos, const OpcoesFichaFreq2& o,
                                    std::shared_ptr<const TabelaFeriados> feriados, int vinculosEsperados)
{
    using namespace ficha_freq2_impl;
    struct Estado
    {
        bool temVinculo = false;
        QDate dia;
        std::vector<report::Value> fixos; // MATRICULA..ADMISSAO of the bond
    };
    auto estado = std::make_shared<Estado>();
    const qint64 dias = o.inicio.isValid() && o.fim.isValid() ? o.inicio.daysTo(o.fim) + 1 : 0;
    const QString periodo = dataBr(o.inicio) + QStringLiteral(" a ") + dataBr(o.fim);
    auto leitor = [vinculos, o, feriados, estado, periodo](std::vector<report::Value>& linha) -> bool {
        if (!o.inicio.isValid() || !o.fim.isValid() || o.inicio > o.fim)
            return false;
        if (!estado->temVinculo || estado->dia > o.fim) {
            if (!vinculos->next())
                return false;
            const db::Query& q = *vinculos;
            estado->temVinculo = true;
            estado->dia = o.inicio;
            estado->fixos = {report::Value(q.value(QStringLiteral("MATRICULA")).toString().trimmed().left(7)),
                             report::Value(q.value(QStringLiteral("NOME")).toString().trimmed().left(60)),
                             report::Value(codigoNome(q, "ORGAO", "NORGAO")),
                             report::Value(codigoNome(q, "SETOR", "NSETOR")),
                             report::Value(q.value(QStringLiteral("CPF")).toString().trimmed().left(11)),
                             report::Value(codigoNome(q, "CARGO", "NCARGO")),
                             report::Value(codigoNome(q, "LOTACAO", "NLOTA")),
                             data::valorRelatorio(q.value(QStringLiteral("DAT_ADMISS")))};
        }
        const QDate d = estado->dia;
        estado->dia = d.addDays(1);
        const QString ano = QString::number(d.year());
        const QString mes = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
        std::optional<QString> feriado;
        if (o.feriados)
            feriado = feriados->descricao(d);
        const report::Value celula = feriado ? report::Value(feriado->left(20)) : report::Value();
        const auto& f = estado->fixos;
        linha = {feriado ? report::Value(feriado->left(30)) : report::Value(dataPontoFichaFreq2(d)),
                 f[0], f[1], f[2], f[3], f[4], f[5],
                 report::Value(o.semQuebraComp ? periodo : FuncaoGeral::Comp_Extenso(ano + mes)),
                 f[6], f[7], report::Value(ano), report::Value(mes),
                 celula, celula, celula, celula, celula, celula, celula};
        return true;
    };
    return report::DataSource::cursor(kColunas, std::move(leitor), int(std::min<qint64>(dias * vinculosEsperados, 1 << 30)));
}

report::Report definicaoFichaFreq2(const data::EntidadeEmUso& entidade, const QByteArray& logo,
                                   const OpcoesFichaFreq2& o)
{
    using report::Align;
    using report::BandKind;
    using report::Element;
    using report::Font;
    report::Report r;
    r.title = QStringLiteral("Ficha de Frequência");
    r.page = report::PageSetup::letter(report::Orientation::Portrait).margins(10, 8, 10, 8);
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font val = Font::arial(8);

    report::Band cab(QStringLiteral("cabecalho"), BandKind::PageHeader, 20);
    if (!logo.isEmpty())
        cab.add(Element::image(QRectF(0, 0, 25, 18), logo).named(QStringLiteral("logo")));
    cab.add(Element::label(QStringLiteral("SISTEMA:"), QRectF(28, 1, 22, 4)).withFont(rot));
    cab.add(Element::label(QStringLiteral("FOLHA DE PAGAMENTO"), QRectF(50, 1, w - 50, 4)).withFont(val));
    cab.add(Element::label(QStringLiteral("CLIENTE:"), QRectF(28, 6, 22, 4)).withFont(rot));
    cab.add(Element::label(entidade.razaoSocial, QRectF(50, 6, w - 50, 4)).withFont(val));
    cab.add(Element::label(QStringLiteral("RELATÓRIO:"), QRectF(28, 11, 22, 4)).withFont(rot));
    cab.add(Element::label(QStringLiteral("FICHA DE FREQUÊNCIA INDIVIDUAL"), QRectF(50, 11, w - 50, 4)).withFont(val));
    cab.add(Element::hline(0, 19, w));
    r.addBand(cab);

    report::Group g;
    g.name = QStringLiteral("ficha");
    g.fields = o.semQuebraComp ? QStringList{QStringLiteral("MATRICULA")}
                               : QStringList{QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("MATRICULA")};
    g.pageBreakBefore = true;
    r.groups.append(g);

    // Columns: the date, then three pairs (two with "Dois Turnos"), then the signature.
    const double xData = 0, wData = 34;
    const double wRubrica = 34;
    const int pares = o.doisTurnos ? 2 : 3;
    const double wCelula = (w - wData - wRubrica) / (pares * 2);
    const auto xCelula = [&](int i) { return wData + i * wCelula; };
    const double xRubrica = w - wRubrica;

    report::Band gh(QStringLiteral("funcionario"), BandKind::GroupHeader, 40, 0);
    gh.add(Element::box(QRectF(0, 0, w, 30)));
    gh.add(Element::label(QStringLiteral("FUNCIONÁRIO"), QRectF(1, 1, 26, 4)).withFont(rot));
    gh.add(Element::column(QStringLiteral("MATRICULA"), QRectF(27, 1, 16, 4)).withFont(val));
    gh.add(Element::label(QStringLiteral("-"), QRectF(43, 1, 3, 4)).withFont(val));
    gh.add(Element::column(QStringLiteral("NOME"), QRectF(46, 1, w * 0.6 - 46, 4)).withFont(val));
    gh.add(Element::label(QStringLiteral("CPF:"), QRectF(w * 0.62, 1, 10, 4)).withFont(rot));
    gh.add(Element::column(QStringLiteral("CPF"), QRectF(w * 0.62 + 10, 1, 30, 4)).withFont(val));
    gh.add(Element::label(QStringLiteral("Cargo:"), QRectF(1, 6, 20, 4)).withFont(rot));
    gh.add(Element::column(QStringLiteral("CARGO"), QRectF(21, 6, w * 0.6 - 21, 4)).withFont(val));
    gh.add(Element::label(QStringLiteral("Admissão:"), QRectF(w * 0.62, 6, 18, 4)).withFont(rot));
    gh.add(Element::column(QStringLiteral("ADMISSAO"), QRectF(w * 0.62 + 18, 6, 30, 4)).withFont(val));
    gh.add(Element::label(QStringLiteral("Órgão:"), QRectF(1, 11, 20, 4)).withFont(rot));
    gh.add(Element::column(QStringLiteral("ORGAO"), QRectF(21, 11, w - 22, 4)).withFont(val));
    gh.add(Element::label(QStringLiteral("Setor:"), QRectF(1, 16, 20, 4)).withFont(rot));
    gh.add(Element::column(QStringLiteral("SETOR"), QRectF(21, 16, w - 22, 4)).withFont(val));
    gh.add(Element::label(QStringLiteral("Lotação:"), QRectF(1, 21, 20, 4)).withFont(rot));
    gh.add(Element::column(QStringLiteral("LOTACAO"), QRectF(21, 21, w - 22, 4)).withFont(val));
    gh.add(Element::label(QStringLiteral("Competência:"), QRectF(1, 25.5, 22, 4)).withFont(rot));
    gh.add(Element::column(QStringLiteral("COMPETENCIA"), QRectF(23, 25.5, w - 24, 4)).withFont(val));
    const QStringList turnos = {QStringLiteral("Manhã"), QStringLiteral("Tarde"), QStringLiteral("Extra")};
    for (int p = 0; p < pares; ++p)
        gh.add(Element::label(turnos.at(p), QRectF(xCelula(2 * p), 31, 2 * wCelula, 4), Align::Center).withFont(rot));
    gh.add(Element::label(QStringLiteral("Rubrica"), QRectF(xRubrica, 31, wRubrica, 4), Align::Center).withFont(rot));
    QStringList titulos = {QStringLiteral("Entrada 1"), QStringLiteral("Saída"), QStringLiteral("Entrada 2"),
                           QStringLiteral("Saída"), QStringLiteral("Entrada 3"), QStringLiteral("Saída")};
    gh.add(Element::label(QStringLiteral("Data Ponto"), QRectF(xData, 35.5, wData, 4)).withFont(rot));
    for (int i = 0; i < pares * 2; ++i)
        gh.add(Element::label(titulos.at(i), QRectF(xCelula(i), 35.5, wCelula, 4), Align::Center).withFont(rot));
    gh.add(Element::hline(0, 39.8, w));
    r.addBand(gh);

    // A line of 5.5 mm: the 31 days of a month, the bond's box and the hand-fill
    // box fit on one letter page.
    report::Band d(QStringLiteral("dia"), BandKind::Detail, 5.5);
    d.add(Element::column(QStringLiteral("DATA"), QRectF(xData, 0.8, wData, 4)).withFont(val));
    for (int i = 0; i < pares * 2; ++i)
        d.add(Element::column(ficha_freq2_impl::kCelulas.at(i), QRectF(xCelula(i), 0.8, wCelula, 4), {}, Align::Center)
                  .withFont(Font::arial(6)));
    d.add(Element::column(QStringLiteral("RUBRICA"), QRectF(xRubrica, 0.8, wRubrica, 4), {}, Align::Center)
              .withFont(Font::arial(6)));
    for (int i = 0; i <= pares * 2; ++i)
        d.add(Element::vline(xCelula(i), 0, 5.5, 0.1));
    d.add(Element::hline(0, 5.4, w, 0.1));
    r.addBand(d);

    report::Band gf(QStringLiteral("totais"), BandKind::GroupFooter, 20, 0);
    adicionarQuadroTotais(gf, 2, w, 16);
    r.addBand(gf);

    report::Band rodape(QStringLiteral("rodape"), BandKind::PageFooter, 10);
    rodape.add(Element::hline(0, 0.5, w));
    rodape.add(Element::label(entidade.razaoSocial, QRectF(0, 1, w, 4), Align::Center).withFont(rot));
    rodape.add(Element::label(entidade.linhaEndereco(), QRectF(0, 5, w, 4), Align::Center).withFont(val));
    r.addBand(rodape);
    return r;
}

std::optional<report::Document> documentoFichaFreq2(const FuncaoGeral::DbCtx& c, const OpcoesFichaFreq2& o,
                                                    report::PageStorage storage, const report::Progress* progresso)
{
    const data::ConsultaSelecao s = consultaFichaFreq2(o);
    int vinculos = 0;
    {
        // The number of bonds, for the progress; the bonds themselves are read as the report prints.
        data::ConsultaSelecao conta = s;
        conta.sql = QStringLiteral("SELECT COUNT(*) FROM (") + s.sql + QStringLiteral(")");
        db::Query q = executarConsulta(c.tx, conta);
        if (q.next())
            vinculos = int(q.value(0).toInt());
    }
    if (vinculos == 0)
        return std::nullopt;
    QByteArray logo;
    QFile arquivo(QDir(sys::logoFolder()).filePath(QStringLiteral("logo.jpg")));
    if (arquivo.exists() && arquivo.open(QIODevice::ReadOnly))
        logo = arquivo.readAll();
    auto feriados = std::make_shared<const TabelaFeriados>(o.feriados ? TabelaFeriados::ler(c.tx) : TabelaFeriados());
    auto q = std::make_shared<db::Query>(executarConsulta(c.tx, s));
    const report::DataSource linhas = linhasFichaFreq2(q, o, feriados, vinculos);
    return report::layout(definicaoFichaFreq2(data::entidadeEmUso(c), logo, o), linhas, progresso, storage);
}

TFrmFiltroRptFichaFrequencia2::TFrmFiltroRptFichaFrequencia2(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    // A payroll form: OK demands year, month and payroll type and checks the typed codes.
    setObjectName(QStringLiteral("FrmFiltroRptFichaFrequencia2Folha"));
    setWindowTitle(QStringLiteral("Ficha de frequência individual"));
    QWidget* area = areaPropria();
    auto* l = new QGridLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    DeDtaInicio = new ui::CampoData(area);
    DeDtaInicio->setObjectName(QStringLiteral("DeDtaInicio"));
    DeDtaFim = new ui::CampoData(area);
    DeDtaFim->setObjectName(QStringLiteral("DeDtaFim"));
    auto* lIni = new QLabel(QStringLiteral("Data do &Inicial"), area);
    lIni->setBuddy(DeDtaInicio);
    auto* lFim = new QLabel(QStringLiteral("Data do Fina&l"), area);
    lFim->setBuddy(DeDtaFim);
    CbTurnos = new QCheckBox(QStringLiteral("Dois T&urnos"), area);
    CbTurnos->setObjectName(QStringLiteral("CbTurnos"));
    CBQuebraComp = new QCheckBox(QStringLiteral("Não &quebrar página por competência"), area);
    CBQuebraComp->setObjectName(QStringLiteral("CBQuebraComp"));
    cbFeriados = new QCheckBox(QStringLiteral("F&eriados"), area);
    cbFeriados->setObjectName(QStringLiteral("cbFeriados"));
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(60);
    EBanco->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), EBanco));
    auto* lBanco = new QLabel(QStringLiteral("&Banco"), area);
    lBanco->setBuddy(EBanco);
    l->addWidget(lIni, 0, 0);
    l->addWidget(DeDtaInicio, 0, 1);
    l->addWidget(lFim, 0, 2);
    l->addWidget(DeDtaFim, 0, 3);
    l->addWidget(lBanco, 0, 4);
    l->addWidget(EBanco, 0, 5);
    l->addWidget(CbTurnos, 1, 0, 1, 2);
    l->addWidget(cbFeriados, 1, 2, 1, 2);
    l->addWidget(CBQuebraComp, 1, 4, 1, 3);
    l->setColumnStretch(6, 1);
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

OpcoesFichaFreq2 TFrmFiltroRptFichaFrequencia2::opcoes() const
{
    OpcoesFichaFreq2 o;
    o.base = escolhas();
    o.banco = EBanco->text().trimmed().toUpper();
    o.ordem = CBBORDEM->currentText();
    o.inicio = DeDtaInicio->data();
    o.fim = DeDtaFim->data();
    o.doisTurnos = CbTurnos->isChecked();
    o.semQuebraComp = CBQuebraComp->isChecked();
    o.feriados = cbFeriados->isChecked();
    return o;
}

void TFrmFiltroRptFichaFrequencia2::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const QString erro =
        validarDatasFichaFreq2(DeDtaInicio->data(), DeDtaInicio->vazio(), DeDtaFim->data(), DeDtaFim->vazio());
    if (!erro.isEmpty())
        recusar(erro);
    const OpcoesFichaFreq2 o = opcoes();
    std::optional<report::Document> doc;
    try {
        doc = documentoFichaFreq2(db(), o, report::PageStorage::TemporaryFile);
    } catch (const data::FiltroBaseErro& x) {
        recusar(x.message());
    }
    if (!doc) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    mostrarDocumento(*doc);
}

} // namespace reports_employees
