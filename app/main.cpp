#include "app/ConsoleApplication.h"

int main(int argc, char** argv)
{
    return mireo::ConsoleApplication::Run(argc, argv);
}
