// VeyBax: the client.
#include "app/veybax_start.h"

int main(int argc, char** argv) { return bax::RunClient(argc, argv); }
