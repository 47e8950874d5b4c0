// VOCATREK.OVL: the main program.
int main() { return 0; }
