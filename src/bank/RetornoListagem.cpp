#include "bank/RetornoListagem.h"

#include "platform/report/Format.h"
#include "platform/textprint/PagedListing.h"

#include <initializer_list>

namespace bank {

using returns::ModoRetorno;

namespace {
namespace retorno_listagem_impl {

QString pad(const QString& s, int n)
{
    return s.leftJustified(n, u' ', false);
}

// Runs of dashes of the given lengths separated by single blanks.
QString tracos(std::initializer_list<int> larguras)
{
    QStringList partes;
    for (int n : larguras)
        partes << QString(n, u'-');
    return partes.join(u' ');
}

} // namespace retorno_listagem_impl
} // namespace

using namespace retorno_listagem_impl;

QString valorListagem(sys::Currency valor)
{
    return report::formatNumber(valor, QStringLiteral("###,###,##0.00"));
}

ListagemRetorno listagemVazia(ModoRetorno modo)
{
    ListagemRetorno l;
    switch (modo) {
    case ModoRetorno::PagamentoBB:
    case ModoRetorno::PagamentoCX:
        l.relatorio = modo == ModoRetorno::PagamentoBB ? QStringLiteral("RELATÓRIO  : Retorno do Pagamento BB")
                                                        : QStringLiteral("RELATÓRIO  : Retorno do Pagamento CAIXA");
        l.cabecalho = {pad(QStringLiteral("Nome"), 31) + pad(QStringLiteral("Ag."), 7) + pad(QStringLiteral("Conta"), 13)
                           + pad(QStringLiteral("Dta. Cred."), 16) + pad(QStringLiteral("Valor"), 11)
                           + pad(QStringLiteral("Crédito"), 8),
                       tracos({30, 6, 12, 10, 15, 7})};
        l.cabecalhoContinuacao = {pad(QStringLiteral("Nome"), 31) + pad(QStringLiteral("Conta"), 13)
                                      + pad(QStringLiteral("Crédito"), 8),
                                  tracos({30, 12, 7})};
        return l;
    case ModoRetorno::PasepFopag:
        l.relatorio = QStringLiteral("RELATÓRIO  : RESUMO DA IMPORTAÇÃO DOS DADOS DO PASEP FOPAG");
        l.cabecalho = {pad(QStringLiteral("Matric."), 7) + u' ' + pad(QStringLiteral("Nome"), 30) + u' '
                           + pad(QStringLiteral("PASEP"), 11) + u' ' + pad(QStringLiteral("Valor"), 11) + u' '
                           + pad(QStringLiteral("Indicador"), 12),
                       tracos({7, 30, 11, 11, 12})};
        break;
    case ModoRetorno::Pasep:
        l.relatorio = QStringLiteral("RELATÓRIO  : Retorno de Inscrições do PASEP");
        l.cabecalho = {pad(QStringLiteral("Nome"), 31) + pad(QStringLiteral("CPF"), 12)
                           + pad(QStringLiteral("Inscrição"), 12) + pad(QStringLiteral("Ocorrência"), 35),
                       tracos({30, 11, 11, 35})};
        break;
    case ModoRetorno::Abertura:
        l.relatorio = QStringLiteral("RELATÓRIO  : Retorno de Abertura de Contas BB");
        l.cabecalho = {pad(QStringLiteral("Matric."), 8) + pad(QStringLiteral("Nome"), 32) + pad(QStringLiteral("Conta"), 14)
                           + pad(QStringLiteral("OC.CLI"), 9) + pad(QStringLiteral("OC.CONTA"), 9)
                           + pad(QStringLiteral("OC.LIM"), 9),
                       tracos({7, 31, 13, 8, 8, 8})};
        break;
    case ModoRetorno::ConsigBB:
    case ModoRetorno::ConsigCEF:
    case ModoRetorno::ConsigCruzSul:
    case ModoRetorno::ImportaEveCsv: {
        static const char* const titulos[] = {"DO EMPRÉSTIMO CONSIGNADO BB", "DO EMPRÉSTIMO CONSIGNADO CAIXA",
                                              "DO EMPRÉSTIMO CONSIGNADO BANCO CRUZEIRO DO SUL"};
        l.relatorio = modo == ModoRetorno::ImportaEveCsv
                          ? QStringLiteral("RELATÓRIO  : RESUMO DA IMPORTAÇÃO DE EVENTO DE ARQUIVO CSV")
                          : QStringLiteral("RELATÓRIO  : RESUMO DA IMPORTAÇÃO DOS DADOS ")
                                + QString::fromUtf8(titulos[modo == ModoRetorno::ConsigBB    ? 0
                                                             : modo == ModoRetorno::ConsigCEF ? 1
                                                                                              : 2]);
        l.cabecalho = {pad(QStringLiteral("Matric."), 8) + pad(QStringLiteral("Nome"), 31) + pad(QStringLiteral("CPF"), 12)
                           + pad(QStringLiteral("REF"), 5) + pad(QStringLiteral("Valor"), 12)
                           + pad(QStringLiteral("Ocorrência"), 15),
                       tracos({7, 30, 11, 5, 11, 10})};
        if (modo != ModoRetorno::ImportaEveCsv)
            break;
        // The event file's lines have no CPF and no reference: later pages head only what they show.
        l.cabecalhoContinuacao = {pad(QStringLiteral("Matric."), 8) + pad(QStringLiteral("Nome"), 31)
                                      + pad(QStringLiteral("CPF"), 12) + pad(QStringLiteral("Valor"), 12)
                                      + QStringLiteral("Ocorrência"),
                                  tracos({7, 30, 11, 11, 10})};
        return l;
    }
    case ModoRetorno::ComVoce:
    case ModoRetorno::DescAbs:
        l.relatorio = modo == ModoRetorno::ComVoce
                          ? QStringLiteral("RELATÓRIO  : RESUMO DA IMPORTAÇÃO DOS DADOS DO ABC CARTÃO COM VOCE")
                          : QStringLiteral("RELATÓRIO  : RESUMO DA IMPORTAÇÃO DOS DADOS DO ABS - PLANO ODONTOLÓGICO");
        l.cabecalho = {pad(QStringLiteral("Matric."), 8) + pad(QStringLiteral("Nome"), 31) + pad(QStringLiteral("CPF"), 12)
                           + pad(QStringLiteral("Valor"), 12) + QStringLiteral("Ocorrência"),
                       tracos({7, 30, 11, 11, 10})};
        break;
    case ModoRetorno::AnaliseConsigBB:
        // Only the headings of this analysis exist; it sets no title.
        l.cabecalho = {pad(QStringLiteral("Matric."), 8) + pad(QStringLiteral("Nome"), 31)
                           + pad(QStringLiteral("Valor Folha"), 12) + pad(QStringLiteral("Valor Arquivo"), 12)
                           + pad(QStringLiteral("Diferença"), 12),
                       tracos({7, 30, 12, 12, 12})};
        break;
    default:
        break;
    }
    l.cabecalhoContinuacao = l.cabecalho;
    return l;
}

ListagemRetorno listagemPagamento(returns::BancoPagamento banco, const std::vector<returns::SegmentoA>& registros)
{
    ListagemRetorno l = listagemVazia(banco == returns::BancoPagamento::BancoDoBrasil ? ModoRetorno::PagamentoBB
                                                                                       : ModoRetorno::PagamentoCX);
    int aceitos = 0;
    int recusados = 0;
    sys::Currency valorAceito;
    sys::Currency valorRecusado;
    for (const returns::SegmentoA& s : registros) {
        const returns::DesfechoPagamento d = returns::desfechoPagamento(banco, s.ocorrencia);
        l.linhas << pad(s.nome, 31) + pad(s.agencia, 7) + pad(s.conta, 13) + pad(s.data, 11)
                        + valorListagem(s.valor).rightJustified(15, u' ') + u' ' + pad(d.texto, 8);
        if (d.aceito) {
            ++aceitos;
            valorAceito += s.valor;
        } else {
            ++recusados;
            valorRecusado += s.valor;
        }
    }
    const auto contagem = [](int n) { return QString::number(n).rightJustified(6, u'0'); };
    const auto total = [](sys::Currency v) { return valorListagem(v).rightJustified(15, u' '); };
    l.linhas << QString();
    l.linhas << QStringLiteral("Total Registros Aceitos  : ") + contagem(aceitos)
                    + QStringLiteral(" Valor Total Aceitos      : ") + total(valorAceito);
    l.linhas << QStringLiteral("Total Registros Recusados: ") + contagem(recusados)
                    + QStringLiteral(" Valor Total Não Aceitos  : ") + total(valorRecusado);
    l.linhas << QStringLiteral("Total da Remessa: ") + total(valorAceito + valorRecusado);
    return l;
}

QString linhaInscricaoPasep(const returns::LinhaInscricaoPasep& p)
{
    return pad(p.nome, 31) + pad(p.cpf, 12) + pad(p.pis, 12) + pad(p.ocorrencia, 5) + pad(p.textoOcorrencia, 30);
}

QString linhaAbertura(const returns::LinhaAbertura& a)
{
    return pad(a.matricula, 8) + a.nome + pad(a.conta, 14) + pad(a.ocCliente, 8) + u' ' + pad(a.ocConta, 8) + u' '
           + pad(a.ocLimite, 8);
}

QStringList legendaAbertura()
{
    return {QString(),
            QStringLiteral("Ocorrências Cliente:"),
            QStringLiteral("   001-tipo pessoa inválido"),
            QStringLiteral("   002-tipo CPF/CNPJ inválido"),
            QStringLiteral("   003-CPF/CNPJ inválido"),
            QStringLiteral("   004-data nascimento inválida"),
            QStringLiteral("   005-nome cliente inválido"),
            QStringLiteral("   006-agência/dv inválido"),
            QStringLiteral("   007-mais de 5 clientes cadastrados para CPF informado"),
            QStringLiteral("   008-cliente BBCampus fora da faixa etária (16 a 28 anos)"),
            QStringLiteral("   009-cliente BBCampus não é pessoa física"),
            QStringLiteral("   010-dados pessoa física divergentes"),
            QStringLiteral("   011-dados pessoa jurídica divergentes"),
            QStringLiteral("   013-cliente BBCampus não titular CPF"),
            QStringLiteral("   014-perfil agência incompatível com tipo pessoa"),
            QString(),
            QStringLiteral("Ocorrências Conta:"),
            QStringLiteral("   001-ind cheque especial inválido "),
            QStringLiteral("   002-setex/dv inválido"),
            QStringLiteral("   003-não atende ao credit scoring "),
            QStringLiteral("   004-dados pessoa física divergentes"),
            QString(),
            QStringLiteral("Ocorrências Limite:"),
            QStringLiteral("   001-cod estado civil inválido"),
            QStringLiteral("   002-cod natureza ocupação inválido"),
            QStringLiteral("   003-cod ocupação inválido"),
            QStringLiteral("   004-valor rendimento inválido"),
            QStringLiteral("   005-data rendimento inválida"),
            QStringLiteral("   006-tipo contrato trabalho inválido"),
            QStringLiteral("   007-data início emprego inválida"),
            QStringLiteral("   008-não atende ao credit scoring")};
}

textprint::TextDocument documentoRetorno(const QString& cliente, const ListagemRetorno& listagem)
{
    const QStringList bloco{QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO"), QStringLiteral("CLIENTE    : ") + cliente,
                            listagem.relatorio, QString(90, u'-')};
    textprint::PagedListing p;
    p.firstHeader = bloco + listagem.cabecalho;
    p.nextHeader = bloco + listagem.cabecalhoContinuacao;
    textprint::TextDocument doc;
    doc.title = listagem.relatorio.isEmpty() ? QStringLiteral("Retorno") : listagem.relatorio;
    textprint::printPaged(doc, p, listagem.linhas);
    return doc;
}

} // namespace bank
